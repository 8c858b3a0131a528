/*
 * Turns an image's settings into quads and reuses them while nothing changes. Draw gathers the
 * inputs into a DrawKey and calls Build only when the key or the sprite differs from last time.
 * Build emits through a Painter, which maps unit-square points to screen positions and texture
 * coordinates. Build reads several settings from the image itself, so whatever it depends on must
 * also be in DrawKey, or old quads would stay on screen.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/draw_list.h"
#include "platform/ui/rect_transform.h"

namespace dw {
namespace {

/// Emits quads for points given in the rect's unit square (u, v in 0..1, v up).
struct Painter {
  const UiDrawContext& ctx;
  UiQuadCache& out;
  UiRect rect;
  Vec2 uvTopLeft, uvBottomRight;
  Color color;
  const CpuImage* texture;

  UiVertex At(Vec2 unit) const {
    Vec2 local = rect.min + unit * rect.size();
    UiVertex v;
    // The UI is flat: only the x/y part of the matrix moves a point.
    const Mat4& m = ctx.toScreen;
    v.position = Vec2(m[0][0] * local.x + m[1][0] * local.y + m[3][0],
                      m[0][1] * local.x + m[1][1] * local.y + m[3][1]);
    // Unit y runs up while the sprite corners are named from the top, so y 0 takes the bottom v
    // and y 1 the top v.
    v.uv = Vec2(uvTopLeft.x + unit.x * (uvBottomRight.x - uvTopLeft.x),
                uvBottomRight.y + unit.y * (uvTopLeft.y - uvBottomRight.y));
    return v;
  }
  void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d) const {
    UiQuad q;
    q.corners[0] = At(a);
    q.corners[1] = At(b);
    q.corners[2] = At(c);
    q.corners[3] = At(d);
    q.color = color;
    out.Add(q, UiBatchKind::Shapes, texture);
  }
  void Box(Vec2 min, Vec2 max) const { Quad(min, {min.x, max.y}, max, {max.x, min.y}); }
};

/// The point where the ray from the centre at `degrees` meets the unit square's edge.
Vec2 EdgePoint(float degrees) {
  // Scales the direction until its longer component is 0.5. At 45 degrees both are about 0.707, t
  // is about 0.707 and the point is (1, 1); at 0 degrees it is (1, 0.5).
  float a = degrees * kDeg2Rad;
  Vec2 d(std::cos(a), std::sin(a));
  float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
  return Vec2(0.5f) + d * t;
}

// The next angle of the form 45 + 90k from a in direction dir: from -90 going clockwise that is
// -135. If rounding lands on a itself, one more step is taken, since otherwise DrawRadial's loop
// would not move on.
float NextCorner(float a, float dir) {
  float k = dir > 0 ? std::floor((a - 45.0f) / 90.0f) + 1.0f : std::ceil((a - 45.0f) / 90.0f) - 1.0f;
  float c = 45.0f + 90.0f * k;
  if ((c - a) * dir < 1e-4f) c += 90.0f * dir;
  return c;
}

// Sweeps from the origin's angle. A clockwise quarter from the bottom runs from -90 to -180 and
// splits at -135, which makes two triangles.
void DrawRadial(const Painter& p, float amount, int origin, bool clockwise) {
  static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  float dir = clockwise ? -1.0f : 1.0f;
  float a = kStart[std::clamp(origin, 0, 3)];
  float end = a + 360.0f * amount * dir;
  // Split at the square's corners so that every piece lies on one edge: one triangle each.
  while ((end - a) * dir > 1e-4f) {
    float corner = NextCorner(a, dir);
    float b = (corner - end) * dir < 0 ? corner : end;
    Vec2 pa = EdgePoint(a), pb = EdgePoint(b);
    // Repeating the last corner turns the quad into a triangle.
    p.Quad(Vec2(0.5f), pa, pb, pb);
    a = b;
  }
}

}  // namespace

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!sprite || !rt) return;
  // The anchors are brought together first, so that the size delta alone gives the rect its size.
  rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
  rt->SetSizeDelta(sprite->size);
}

void Image::Draw(const UiDrawContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Color c = drawColor();
  if (c.a <= 0.0f) return;
  UiRect r = rt->rect();
  if (r.width() <= 0 || r.height() <= 0) return;
  DrawKey key;
  key.toScreen = ctx.toScreen;
  key.rect = r;
  key.pivot = rt->pivot();
  key.color = c;
  // The sprite's present texture, coordinates and border go into the key too, so a change inside
  // the same sprite object also rebuilds the quads.
  if (const Sprite* s = sprite.get()) {
    key.sprite = s;
    key.texture = s->drawTexture();
    key.uvTopLeft = s->drawUvTopLeft();
    key.uvBottomRight = s->drawUvBottomRight();
    key.spriteSize = s->size;
    key.border = s->border;
  }
  key.type = type;
  key.preserveAspect = preserveAspect;
  key.fillMethod = fillMethod;
  key.fillOrigin = fillOrigin;
  key.fillAmount = fillAmount;
  key.fillClockwise = fillClockwise;
  if (!(key == drawn_) || drawnSprite_ != sprite) {
    quads_.Clear();
    Build(key, ctx);
    drawn_ = key;
    drawnSprite_ = sprite;
  }
  // The clip is applied here and is not part of the key, so a moving clip alone rebuilds nothing.
  ctx.runs ? quads_.AppendTo(*ctx.runs, ctx.clip) : quads_.AppendTo(*ctx.list, ctx.clip);
}

void Image::Build(const DrawKey& key, const UiDrawContext& ctx) {
  UiRect r = key.rect;
  Color c = key.color;
  if (preserveAspect && sprite && sprite->size.x > 0 && sprite->size.y > 0) {
    float aspect = sprite->size.x / sprite->size.y;
    Vec2 s = r.size();
    // A square sprite in a 200 by 100 rect becomes 100 by 100. The pivot shares out the spare
    // room: at 0.5 the picture starts 50 units in.
    Vec2 fit = s.x / s.y > aspect ? Vec2(s.y * aspect, s.y) : Vec2(s.x, s.x / aspect);
    Vec2 min = r.min + (s - fit) * key.pivot;
    r = {min, min + fit};
  }
  Painter p{ctx,
            quads_,
            r,
            sprite ? sprite->drawUvTopLeft() : Vec2(0.0f),
            sprite ? sprite->drawUvBottomRight() : Vec2(1.0f),
            c,
            sprite ? sprite->drawTexture() : nullptr};
  float amount = Clamp01(fillAmount);
  switch (type) {
    case ImageType::Simple: p.Box({0, 0}, {1, 1}); break;
    case ImageType::Sliced: {
      if (!sprite || sprite->border == Vec4(0.0f)) {
        p.Box({0, 0}, {1, 1});
        break;
      }
      // Border insets in the rect's unit square and the sprite's, squeezed when the rect is
      // smaller than both borders together.
      Vec2 size = r.size();
      Vec4 b = sprite->border;  // left, bottom, right, top
      // With left and right borders of 10 in a rect 10 wide, sx is 0.5 and both inner edges fall
      // at 0.5; the empty middle column is then skipped. The tiny minimum avoids dividing by zero
      // when a side has no borders.
      float sx = std::min(1.0f, size.x / std::max(b.x + b.z, 1e-6f));
      float sy = std::min(1.0f, size.y / std::max(b.y + b.w, 1e-6f));
      float xs[4] = {0, b.x * sx / size.x, 1 - b.z * sx / size.x, 1};
      float ys[4] = {0, b.y * sy / size.y, 1 - b.w * sy / size.y, 1};
      float us[4] = {0, b.x / sprite->size.x, 1 - b.z / sprite->size.x, 1};
      float vs[4] = {0, b.y / sprite->size.y, 1 - b.w / sprite->size.y, 1};
      for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
          UiRect cell{{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}};
          if (cell.width() <= 0 || cell.height() <= 0) continue;
          Painter q = p;
          q.rect = {r.min + cell.min * r.size(), r.min + cell.max * r.size()};
          Vec2 uvSpan = q.uvBottomRight - q.uvTopLeft;
          // vs is measured from the bottom and texture rows from the top, hence 1 - vs. The
          // corners are worked out from p, because q's own are being overwritten.
          q.uvTopLeft = p.uvTopLeft + Vec2(us[i], 1 - vs[j + 1]) * uvSpan;
          q.uvBottomRight = p.uvTopLeft + Vec2(us[i + 1], 1 - vs[j]) * uvSpan;
          q.Box({0, 0}, {1, 1});
        }
      }
      break;
    }
    case ImageType::Filled:
      if (amount <= 0.0f) break;
      // Texture coordinates follow the unit square, so a partial box crops the sprite instead of
      // squeezing it: amount 0.3 from the right shows 0.7 to 1 of both rect and sprite.
      if (fillMethod == FillMethod::Horizontal) {
        if (fillOrigin == 1) p.Box({1 - amount, 0}, {1, 1});
        else p.Box({0, 0}, {amount, 1});
      } else if (fillMethod == FillMethod::Vertical) {
        if (fillOrigin == 1) p.Box({0, 1 - amount}, {1, 1});
        else p.Box({0, 0}, {1, amount});
      } else {
        DrawRadial(p, amount, fillOrigin, fillClockwise);
      }
      break;
  }
}

}  // namespace dw
