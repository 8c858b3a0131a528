/*
 * Finds sprites by name, from a PNG file or drawn from a text such as "ring(size=64, width=8)",
 * and keeps them in one Library shared by the whole process. Find tries the cache, then LoadPng or
 * MakeProcedural; both end in MakeSprite, which also tries to put the image on an atlas page.
 * Drawn sprites are lists of shapes measured by signed distance and turned into alpha by
 * Rasterize. A failed lookup gives null and an error text and is not cached, so the next call
 * tries again.
 */
#include "platform/ui/sprite.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <unordered_map>

#include <fmt/format.h>

namespace dw {

namespace {

using Kind = IconShape::Kind;

// The cache key is the name exactly as asked for, so "circle" and "circle(size=128)" are two
// entries with equal pictures. Folders are searched in their order.
struct Library {
  std::unordered_map<std::string, SpriteRef> cache;
  std::map<std::string, std::vector<IconShape>, std::less<>> icons;
  std::vector<std::string> folders{"content"};
  ImageAtlas atlas{1024, 2};
};

IconShape Circle(Vec2 c, float r) {
  IconShape s;
  s.kind = Kind::Circle;
  s.center = c;
  s.half = Vec2(r);
  return s;
}
// r is the middle of the band, which reaches width / 2 to either side; the width travels in
// `round`.
IconShape Ring(Vec2 c, float r, float width) {
  IconShape s = Circle(c, r);
  s.kind = Kind::Ring;
  s.round = width;
  return s;
}
// `half` includes the rounded corners, and the angle is in degrees, counter-clockwise.
IconShape Box(Vec2 c, Vec2 half, float round = 0.0f, float angle = 0.0f) {
  IconShape s;
  s.kind = Kind::Box;
  s.center = c;
  s.half = half;
  s.round = round;
  s.angle = angle;
  return s;
}
/// A stroke with round ends from p to q.
IconShape Segment(Vec2 p, Vec2 q, float width) {
  // The box is longer than the stroke by half a width at each end, which centres the round caps on
  // p and q. From {20, 20} to {80, 80} with width 16 the half size is about 50.4 by 8, turned by
  // 45 degrees.
  Vec2 d = q - p;
  float len = glm::length(d);
  return Box((p + q) * 0.5f, Vec2(len * 0.5f + width * 0.5f, width * 0.5f), width * 0.5f,
             std::atan2(d.y, d.x) * kRad2Deg);
}
IconShape Triangle(Vec2 a, Vec2 b, Vec2 c) {
  IconShape s;
  s.kind = Kind::Triangle;
  s.a = a;
  s.b = b;
  s.c = c;
  return s;
}
// Removes from the shapes listed before it only, so a cut has to follow what it cuts.
IconShape Cut(IconShape s) {
  s.subtract = true;
  return s;
}

// Icons are drawn in a square of 100 by 100 design units with y up.
void AddBuiltInIcons(Library& lib) {
  lib.icons["pause"] = {Box({35, 50}, {9, 32}, 4), Box({65, 50}, {9, 32}, 4)};
  lib.icons["play"] = {Triangle({30, 16}, {30, 84}, {84, 50})};
  lib.icons["close"] = {Segment({20, 20}, {80, 80}, 16), Segment({20, 80}, {80, 20}, 16)};
  lib.icons["check"] = {Segment({18, 52}, {40, 28}, 15), Segment({40, 28}, {84, 74}, 15)};
  lib.icons["home"] = {Triangle({8, 52}, {92, 52}, {50, 90}), Box({50, 31}, {28, 22}),
                       Cut(Box({50, 20}, {9, 12}))};
  std::vector<IconShape> gear{Circle({50, 50}, 31)};
  for (int i = 0; i < 8; ++i) {
    float a = float(i) * 45.0f;
    Vec2 dir(std::cos(a * kDeg2Rad), std::sin(a * kDeg2Rad));
    // Each tooth reaches from 27 to 45 units from the centre, so it overlaps the body of radius 31
    // and leaves no gap.
    gear.push_back(Box(Vec2(50.0f) + dir * 36.0f, {9, 8}, 2, a));
  }
  gear.push_back(Cut(Circle({50, 50}, 13)));
  lib.icons["gear"] = gear;
  lib.icons["lock"] = {Ring({50, 60}, 19, 9), Box({50, 34}, {30, 23}, 5), Cut(Circle({50, 39}, 6)),
                       Cut(Box({50, 29}, {3, 8}))};
  lib.icons["plus"] = {Box({50, 50}, {36, 9}, 4), Box({50, 50}, {9, 36}, 4)};
  lib.icons["minus"] = {Box({50, 50}, {36, 9}, 4)};
  lib.icons["jump"] = {Triangle({16, 50}, {84, 50}, {50, 88}), Box({50, 31}, {12, 21}, 3),
                       Box({50, 8}, {30, 4}, 3)};
}

// Built on first use, so the built-in icons are there before any lookup or registration.
Library& Lib() {
  static Library lib = [] {
    Library l;
    AddBuiltInIcons(l);
    return l;
  }();
  return lib;
}

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Finds the nearest point on each edge by a clamped projection and takes the smallest squared
// distance. The smallest side value is taken separately: it is positive only when p lies inside
// all three edges, and the result is then negative.
float TriangleDistance(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  Vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  Vec2 v0 = p - a, v1 = p - b, v2 = p - c;
  Vec2 pq0 = v0 - e0 * Clamp01(glm::dot(v0, e0) / glm::dot(e0, e0));
  Vec2 pq1 = v1 - e1 * Clamp01(glm::dot(v1, e1) / glm::dot(e1, e1));
  Vec2 pq2 = v2 - e2 * Clamp01(glm::dot(v2, e2) / glm::dot(e2, e2));
  // Makes the side values positive inside for either winding, so the corners may be given in any
  // order.
  float s = Cross(e0, e2) > 0 ? 1.0f : -1.0f;
  Vec2 d = glm::min(
      glm::min(Vec2(glm::dot(pq0, pq0), s * Cross(v0, e0)), Vec2(glm::dot(pq1, pq1), s * Cross(v1, e1))),
      Vec2(glm::dot(pq2, pq2), s * Cross(v2, e2)));
  return -std::sqrt(d.x) * (d.y < 0 ? -1.0f : 1.0f);
}

/// Signed distance from `p` to the shape's edge (negative inside), in design units.
float Distance(const IconShape& s, Vec2 p) {
  switch (s.kind) {
    case Kind::Circle: return glm::length(p - s.center) - s.half.x;
    case Kind::Ring: return std::abs(glm::length(p - s.center) - s.half.x) - s.round * 0.5f;
    case Kind::Box: {
      // Turns the point back by the box's angle instead of turning the box, so the rest can work
      // along the axes.
      float a = -s.angle * kDeg2Rad;
      Vec2 q = p - s.center;
      q = Vec2(q.x * std::cos(a) - q.y * std::sin(a), q.x * std::sin(a) + q.y * std::cos(a));
      // A radius larger than the smaller half size would turn the inner box inside out.
      float r = std::min(s.round, std::min(s.half.x, s.half.y));
      Vec2 d = glm::abs(q) - (s.half - Vec2(r));
      // Distance to a box shrunk by r, less r. For half size {9, 32}, round 4 and a point 20 to
      // the right of the centre, d.x is 15 and the result 15 - 4 = 11, which is 20 - 9.
      return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - r;
    }
    case Kind::Triangle: return TriangleDistance(p, s.a, s.b, s.c);
  }
  return 1e9f;
}

/// White pixels whose alpha is the antialiased coverage of the shapes; `designPerPixel` maps a
/// pixel step to design units.
std::shared_ptr<CpuImage> Rasterize(const std::vector<IconShape>& shapes, int w, int h,
                                    float designPerPixel) {
  auto tex = std::make_shared<CpuImage>(CpuImage::Make(w, h, CpuImageFormat::Rgba8));
  for (int row = 0; row < h; ++row) {
    for (int x = 0; x < w; ++x) {
      // Samples the pixel's centre. Row 0 is the top of the image while design space has y up,
      // hence the flip: with 128 rows and a step of 1, row 0 samples y = 127.5.
      Vec2 p((float(x) + 0.5f) * designPerPixel, (float(h - row) - 0.5f) * designPerPixel);
      float cover = 0.0f;
      for (const IconShape& s : shapes) {
        // Coverage is 0.5 on the edge itself and reaches 1 half a pixel inside and 0 half a pixel
        // outside.
        float c = Clamp01(0.5f - Distance(s, p) / designPerPixel);
        // Shapes apply in list order: a plain one joins by the maximum, a cut limits what has been
        // covered so far.
        cover = s.subtract ? std::min(cover, 1.0f - c) : std::max(cover, c);
      }
      uint8_t* px = &tex->pixels[(size_t(row) * size_t(w) + size_t(x)) * 4];
      // The colour stays white where alpha is 0 too, so filtering across an edge mixes in no dark
      // fringe.
      px[0] = px[1] = px[2] = 255;
      px[3] = uint8_t(std::lround(cover * 255.0f));
    }
  }
  return tex;
}

// The size is read before the texture is moved away. A failed Pack is no error: the sprite then
// draws from its own texture.
std::shared_ptr<Sprite> MakeSprite(std::string name, std::shared_ptr<CpuImage> tex) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->size = Vec2(float(tex->width), float(tex->height));
  s->texture = std::move(tex);
  SpriteLibrary::Pack(*s);
  return s;
}

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

// Holds the parameters as text. Number removes what it reads, so whatever is left at the end was
// not known to the kind.
struct Params {
  std::map<std::string, std::string, std::less<>> values;
  // A missing key gives the fallback; a present one is clamped, so size=5000 with a limit of 2048
  // gives 2048.
  bool Number(std::string_view key, float fallback, float lo, float hi, float& out, std::string& error) {
    auto it = values.find(key);
    out = fallback;
    if (it == values.end()) return true;
    char* end = nullptr;
    float v = std::strtof(it->second.c_str(), &end);
    // The whole text has to be a finite number: "12px", "inf" and an empty value are refused.
    if (it->second.empty() || *end != '\0' || !std::isfinite(v)) {
      error = fmt::format("{} must be a number, not \"{}\"", key, it->second);
      return false;
    }
    out = Clamp(v, lo, hi);
    values.erase(it);
    return true;
  }
};

SpriteRef MakeProcedural(std::string_view name, std::string& error) {
  std::string_view kindPart = name;
  Params params;
  if (size_t open = name.find('('); open != std::string_view::npos) {
    if (name.back() != ')') {
      error = fmt::format("sprite \"{}\": missing ')'", name);
      return nullptr;
    }
    kindPart = name.substr(0, open);
    // The 2 taken off stands for the two parentheses.
    std::string_view body = name.substr(open + 1, name.size() - open - 2);
    while (!body.empty()) {
      size_t comma = body.find(',');
      std::string_view item = body.substr(0, comma);
      size_t eq = item.find('=');
      if (eq == std::string_view::npos) {
        error = fmt::format("sprite \"{}\": parameter \"{}\" needs a value (key=value)", name, Trim(item));
        return nullptr;
      }
      // A repeated key keeps its last value.
      params.values[Trim(item.substr(0, eq))] = Trim(item.substr(eq + 1));
      body = comma == std::string_view::npos ? std::string_view() : body.substr(comma + 1);
    }
  }
  std::string kind = Trim(kindPart);
  Library& lib = Lib();
  std::vector<IconShape> shapes;
  int w = 0, h = 0;
  float designPerPixel = 1.0f;
  Vec4 border(0.0f);
  std::string why;
  // Reads `why` when it is called, so the reason has to be set first.
  auto fail = [&] {
    error = fmt::format("sprite \"{}\": {}", name, why);
    return nullptr;
  };
  if (kind == "circle" || kind == "ring") {
    float size = 0, width = 0;
    if (!params.Number("size", 128, 2, 2048, size, why)) return fail();
    // The upper limit depends on size, which is why size is read first.
    if (kind == "ring" && !params.Number("width", 16, 1, size / 2, width, why)) return fail();
    w = h = int(size);
    // Half a pixel of room keeps the soft edge inside the image. Size 64 gives r = 31.5, and a
    // ring of width 8 then covers 23.5 to 31.5.
    float r = size * 0.5f - 0.5f;
    shapes.push_back(kind == "circle" ? Circle(Vec2(size * 0.5f), r)
                                      : Ring(Vec2(size * 0.5f), r - width * 0.5f, width));
  } else if (kind == "rounded_rect") {
    float width = 0, height = 0, radius = 0;
    if (!params.Number("width", 64, 2, 2048, width, why) ||
        !params.Number("height", 64, 2, 2048, height, why) ||
        !params.Number("radius", 16, 0, std::min(width, height) * 0.5f, radius, why))
      return fail();
    w = int(width);
    h = int(height);
    shapes.push_back(Box(Vec2(width, height) * 0.5f, Vec2(width, height) * 0.5f - Vec2(0.5f), radius));
    // Covers the corner curve and one more pixel, at most half the shorter side: radius 16 in a 64
    // by 64 image gives 17.
    float keep = std::min(std::ceil(radius) + 1.0f, std::min(width, height) * 0.5f);
    border = Vec4(keep);
  } else if (kind == "arrow") {
    float size = 0;
    if (!params.Number("size", 64, 4, 2048, size, why)) return fail();
    std::string dir = "right";
    if (auto it = params.values.find("dir"); it != params.values.end()) {
      dir = it->second;
      params.values.erase(it);
    }
    // -1 marks a word that is no direction.
    float angle = dir == "right"  ? 0.0f
                  : dir == "up"   ? 90.0f
                  : dir == "left" ? 180.0f
                  : dir == "down" ? 270.0f
                                  : -1.0f;
    if (angle < 0) {
      why = fmt::format("dir must be right, left, up or down, not \"{}\"", dir);
      return fail();
    }
    w = h = int(size);
    designPerPixel = 100.0f / size;
    float a = angle * kDeg2Rad;
    // Turns about the middle of the design square: for "up" the tip {94, 50} goes to {50, 94}. The
    // shaft needs both its centre turned and the angle set.
    auto turn = [&](Vec2 p) {
      Vec2 q = p - Vec2(50.0f);
      return Vec2(50.0f) + Vec2(q.x * std::cos(a) - q.y * std::sin(a), q.x * std::sin(a) + q.y * std::cos(a));
    };
    shapes.push_back(Triangle(turn({46, 12}), turn({46, 88}), turn({94, 50})));
    shapes.push_back(Box(turn({27, 50}), {21, 11}, 4, angle));
  } else if (auto it = lib.icons.find(kind); it != lib.icons.end()) {
    float size = 0;
    if (!params.Number("size", 128, 4, 2048, size, why)) return fail();
    w = h = int(size);
    // Fits the 100-unit square to the image: 128 pixels give 0.78125 units per pixel.
    designPerPixel = 100.0f / size;
    shapes = it->second;
  } else {
    error = fmt::format("no sprite named \"{}\"", name);
    return nullptr;
  }
  // Catches misspelled keys, and keys of another kind, before any pixel is drawn.
  if (!params.values.empty()) {
    why = fmt::format("unknown parameter \"{}\"", params.values.begin()->first);
    return fail();
  }
  auto sprite = MakeSprite(std::string(name), Rasterize(shapes, w, h, designPerPixel));
  sprite->border = border;
  return sprite;
}

bool EndsWithPng(std::string_view name) {
  if (name.size() < 4) return false;
  std::string ext(name.substr(name.size() - 4));
  // Goes through unsigned char because tolower is undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".png";
}

SpriteRef LoadPng(std::string_view name, std::string& error) {
  std::filesystem::path rel{std::string(name)};
  // Scene data names files inside the sprite folders, never elsewhere on the machine.
  bool escapes = rel.is_absolute() || rel.has_root_name();
  // Compares whole path parts, so a file name that merely contains two dots, such as "a..b.png",
  // is accepted.
  for (const auto& part : rel)
    if (part == "..") escapes = true;
  if (escapes) {
    error = fmt::format("sprite \"{}\": the path must stay inside the sprite folders", name);
    return nullptr;
  }
  // The first folder that has the file decides: if it cannot be decoded there, later folders are
  // not tried.
  for (const std::string& folder : Lib().folders) {
    std::filesystem::path full = std::filesystem::path(folder) / rel;
    std::error_code ec;
    // With the error code overload, a path that cannot be examined counts as absent instead of
    // throwing.
    if (!std::filesystem::is_regular_file(full, ec)) continue;
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds, which the copy of w * h * 4 bytes relies on.
    unsigned char* data = stbi_load(full.string().c_str(), &w, &h, &n, 4);
    if (!data) {
      error = fmt::format("sprite \"{}\": {} is not a readable PNG ({})", name, full.string(),
                          stbi_failure_reason() ? stbi_failure_reason() : "unknown error");
      return nullptr;
    }
    auto tex = std::make_shared<CpuImage>(CpuImage::Make(w, h, CpuImageFormat::Rgba8));
    std::copy(data, data + size_t(w) * size_t(h) * 4, tex->pixels.begin());
    stbi_image_free(data);
    return MakeSprite(std::string(name), std::move(tex));
  }
  std::string where;
  for (const std::string& f : Lib().folders) where += (where.empty() ? "" : ", ") + f;
  error = fmt::format("sprite \"{}\": no such file in {}", name, where);
  return nullptr;
}

}  // namespace

// `error` may be null and is written only on failure.
SpriteRef SpriteLibrary::Find(std::string_view name, std::string* error) {
  Library& lib = Lib();
  if (auto it = lib.cache.find(std::string(name)); it != lib.cache.end()) return it->second;
  std::string why;
  SpriteRef s = EndsWithPng(name) ? LoadPng(name, why) : MakeProcedural(name, why);
  if (!s) {
    if (error) *error = why;
    return nullptr;
  }
  lib.cache.emplace(std::string(name), s);
  return s;
}

// Replaces a cached sprite of the same name and ignores null. It does not pack the sprite.
void SpriteLibrary::Add(SpriteRef sprite) {
  if (sprite) Lib().cache[sprite->name] = std::move(sprite);
}

// Sprites already cached stay as they are until ClearCache.
void SpriteLibrary::SetSearchPaths(std::vector<std::string> folders) { Lib().folders = std::move(folders); }

// Replaces an icon of the same name. MakeProcedural tests "circle", "ring", "rounded_rect" and
// "arrow" first, so an icon with one of those names is not reached through Find.
void SpriteLibrary::RegisterIcon(std::string name, std::vector<IconShape> shapes) {
  Lib().icons[std::move(name)] = std::move(shapes);
}

// The result is not cached; Add does that where the name should be found again.
SpriteRef SpriteLibrary::MakeIcon(std::string name, const std::vector<IconShape>& shapes, int pixels) {
  pixels = std::clamp(pixels, 1, 2048);
  return MakeSprite(std::move(name), Rasterize(shapes, pixels, pixels, 100.0f / float(pixels)));
}

void SpriteLibrary::ClearCache() {
  Lib().cache.clear();
  Lib().atlas.Clear();
}

bool SpriteLibrary::Pack(Sprite& sprite) {
  AtlasSlot slot;
  if (!sprite.texture || !Lib().atlas.Add(*sprite.texture, slot)) return false;
  // A sprite over part of its texture keeps that part on the page.
  Vec2 span = slot.uvBottomRight - slot.uvTopLeft;
  sprite.atlas = slot.page;
  // Maps the sprite's own coordinates into the slot: for a slot from 0.25 to 0.5, a coordinate of
  // 0.5 becomes 0.25 + 0.5 * 0.25 = 0.375.
  sprite.atlasUvTopLeft = slot.uvTopLeft + sprite.uvTopLeft * span;
  sprite.atlasUvBottomRight = slot.uvTopLeft + sprite.uvBottomRight * span;
  return true;
}

int SpriteLibrary::AtlasPageSize() { return Lib().atlas.pageSize(); }

// These coordinates belong to the atlas page when `atlas` is set and to the sprite's own texture
// otherwise, so the texture bound must be chosen by the same test.
Vec2 Sprite::drawUvTopLeft() const { return atlas ? atlasUvTopLeft : uvTopLeft; }
Vec2 Sprite::drawUvBottomRight() const { return atlas ? atlasUvBottomRight : uvBottomRight; }

// An empty name is a valid way to say no sprite, so a null `out` is a failure only together with
// false.
bool AssetField<SpriteRef>::FromName(std::string_view name, SpriteRef& out, std::string& error) {
  if (name.empty()) {
    out = nullptr;
    return true;
  }
  out = SpriteLibrary::Find(name, &error);
  return out != nullptr;
}

}  // namespace dw
