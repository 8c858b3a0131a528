/*
 * Builds small procedural textures pixel by pixel and keeps them in one process-wide table guarded
 * by a mutex. A name coming from a field goes to the table first; on a miss it is parsed as a
 * description, painted by the matching factory and stored under the full text. Later requests for
 * the same text share that one object, so editing its pixels shows everywhere it is used.
 */
#include "platform/render/texture.h"

#include <cmath>
#include <map>
#include <mutex>
#include <sstream>

namespace dw {
namespace {

// Each step can be undone, so different inputs give different results; neighbouring pixel indices
// come out looking unrelated.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

struct Library {
  std::mutex mutex;
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, TexturePtr, std::less<>> textures;
};

Library& TheLibrary() {
  static Library lib;
  return lib;
}

TexturePtr Describe(std::string_view text, std::string& error) {
  std::istringstream in{std::string(text)};
  std::string kind;
  in >> kind;
  auto colorAt = [&](Color& c) {
    std::string word;
    if (!(in >> word) || !ParseHexColor(word, c)) {
      error = "texture \"" + std::string(text) + "\": expected a colour like #ff8000";
      return false;
    }
    return true;
  };
  auto number = [&](int& n) {
    // A number too large for int fails the read and ends in the same error. Noise seeds pass
    // through here too, so they share this range.
    if (!(in >> n) || n <= 0 || n > 4096) {
      error = "texture \"" + std::string(text) + "\": expected a count from 1 to 4096";
      return false;
    }
    return true;
  };
  Color a, b;
  int n = 0;
  if (kind == "solid") {
    if (!colorAt(a)) return nullptr;
    return Texture::Solid(a);
  }
  if (kind == "dot") return Texture::Dot();
  if (kind == "checker" || kind == "stripes" || kind == "grid" || kind == "noise") {
    // Evaluation runs left to right and stops at the first failure, so words are read in written
    // order and the error names the first bad one.
    if (!number(n) || !colorAt(a) || !colorAt(b)) return nullptr;
    if (kind == "checker") return Texture::Checker(n, a, b);
    if (kind == "stripes") return Texture::Stripes(n, a, b);
    if (kind == "grid") return Texture::Grid(n, a, b);
    return Texture::Noise(static_cast<uint32_t>(n), a, b);
  }
  error = "no texture named " + std::string(text);
  return nullptr;
}

}  // namespace

Texture::Texture(int width, int height)
    : image_(CpuImage::Make(width < 1 ? 1 : width, height < 1 ? 1 : height, CpuImageFormat::Rgba8, 255)) {}

TexturePtr Texture::Solid(Color c) {
  auto t = std::make_shared<Texture>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) t->SetPixel(x, y, c);
  t->filter = TextureFilter::Point;
  return t;
}

TexturePtr Texture::Checker(int cells, Color a, Color b, int size) {
  auto t = std::make_shared<Texture>(size, size);
  cells = cells < 1 ? 1 : cells;
  // Multiplying before dividing spreads any remainder: 3 cells over 64 pixels start at 0, 22 and
  // 43.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t->SetPixel(x, y, ((x * cells / size) + (y * cells / size)) % 2 ? b : a);
  t->filter = TextureFilter::Point;
  return t;
}

TexturePtr Texture::Stripes(int count, Color a, Color b, int size) {
  auto t = std::make_shared<Texture>(size, size);
  count = count < 1 ? 1 : count;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t->SetPixel(x, y, (x * count * 2 / size) % 2 ? b : a);
  return t;
}

TexturePtr Texture::Grid(int cells, Color line, Color back, int size) {
  auto t = std::make_shared<Texture>(size, size);
  cells = cells < 1 ? 1 : cells;
  int step = size / cells < 2 ? 2 : size / cells;
  int lineWidth = step / 16 < 1 ? 1 : step / 16;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      t->SetPixel(x, y, (x % step < lineWidth || y % step < lineWidth) ? line : back);
  return t;
}

TexturePtr Texture::Noise(uint32_t seed, Color a, Color b, int size) {
  auto t = std::make_shared<Texture>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Seeds lie 7919 apart, more than the 4096 pixels of the default size, so neighbouring seeds
      // hash separate ranges there. The low 16 bits scale to 0 through 1.
      float k = (Hash(seed * 7919u + static_cast<uint32_t>(y * size + x)) & 0xffff) / 65535.0f;
      t->SetPixel(x, y, Lerp(a, b, k));
    }
  return t;
}

TexturePtr Texture::Dot(int size) {
  auto t = std::make_shared<Texture>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      // Falls from the centre to 0 at the rim; the clamp keeps the corners, which lie beyond it,
      // at 0.
      float k = Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
      // Only alpha varies, along a smooth curve: halfway out k is 0.5 and alpha 0.5.
      t->SetPixel(x, y, {1, 1, 1, k * k * (3 - 2 * k)});
    }
  t->wrap = TextureWrap::Clamp;
  return t;
}

TexturePtr TextureLibrary::Resolve(std::string_view name, std::string* error) {
  Library& lib = TheLibrary();
  // Held through Describe, which must therefore not call back into the library; two threads asking
  // for one name get the same texture.
  std::lock_guard<std::mutex> lock(lib.mutex);
  auto it = lib.textures.find(name);
  if (it != lib.textures.end()) return it->second;
  std::string why;
  TexturePtr t = Describe(name, why);
  if (!t) {
    if (error) *error = why;
    return nullptr;
  }
  t->name = std::string(name);
  lib.textures.emplace(std::string(name), t);
  return t;
}

void TextureLibrary::Add(std::string name, TexturePtr texture) {
  Library& lib = TheLibrary();
  std::lock_guard<std::mutex> lock(lib.mutex);
  // Must come before the move below empties name.
  if (texture && texture->name.empty()) texture->name = name;
  lib.textures[std::move(name)] = std::move(texture);
}

bool AssetField<TexturePtr>::FromName(std::string_view name, TexturePtr& out, std::string& error) {
  if (name.empty()) {
    out = nullptr;
    return true;
  }
  // On failure out becomes null as well, so the earlier value is not kept.
  out = TextureLibrary::Resolve(name, &error);
  return out != nullptr;
}

}  // namespace dw
