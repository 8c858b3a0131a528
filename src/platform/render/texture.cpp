#include "platform/render/texture.h"

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <sstream>

namespace dw {
namespace {

std::atomic<uint64_t> gNextTextureUid{1};

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Library {
  std::mutex mutex;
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
    if (!(in >> word) || !ParseTextureHexColor(word, c)) {
      error = "texture \"" + std::string(text) + "\": expected a colour like #ff8000";
      return false;
    }
    return true;
  };
  auto number = [&](int& n) {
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
    : width_(width < 1 ? 1 : width),
      height_(height < 1 ? 1 : height),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 255),
      uid_(gNextTextureUid++) {}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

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
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      t->SetPixel(x, y, ((x * cells / size) + (y * cells / size)) % 2 ? b : a);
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
      float k = Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
      t->SetPixel(x, y, {1, 1, 1, k * k * (3 - 2 * k)});
    }
  t->wrap = TextureWrap::Clamp;
  return t;
}

bool ParseTextureHexColor(std::string_view text, Color& out) {
  if (text.empty() || text[0] != '#') return false;
  text.remove_prefix(1);
  int v[8];
  for (size_t i = 0; i < text.size() && i < 8; ++i)
    if ((v[i] = HexDigit(text[i])) < 0) return false;
  if (text.size() == 3 || text.size() == 4) {
    out = {v[0] / 15.0f, v[1] / 15.0f, v[2] / 15.0f, text.size() == 4 ? v[3] / 15.0f : 1.0f};
    return true;
  }
  if (text.size() != 6 && text.size() != 8) return false;
  auto byte = [&](int i) { return (v[i * 2] * 16 + v[i * 2 + 1]) / 255.0f; };
  out = {byte(0), byte(1), byte(2), text.size() == 8 ? byte(3) : 1.0f};
  return true;
}

TexturePtr TextureLibrary::Resolve(std::string_view name, std::string* error) {
  Library& lib = TheLibrary();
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
  if (texture && texture->name.empty()) texture->name = name;
  lib.textures[std::move(name)] = std::move(texture);
}

bool AssetField<TexturePtr>::FromName(std::string_view name, TexturePtr& out, std::string& error) {
  if (name.empty()) {
    out = nullptr;
    return true;
  }
  out = TextureLibrary::Resolve(name, &error);
  return out != nullptr;
}

}  // namespace dw
