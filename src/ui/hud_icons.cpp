/*
 * Draws the HUD's pictures as lists of simple shapes and hands each list to the sprite library
 * under a name. The helpers each fill one dw::IconShape, Cut turns a shape into a hole, and
 * RegisterHudIcons puts them together. Coordinates stay within 0 to 100 on both axes, with y
 * growing upwards: the car's wheels sit at y 30, below its body at y 46.
 */
#include "ui/hud_icons.h"

#include <vector>

#include "platform/ui/sprite.h"

namespace game {

namespace {
using Kind = dw::IconShape::Kind;

// hx and hy are half sizes: Box(50, 46, 18, 32) covers x 32 to 68 and y 14 to 78.
dw::IconShape Box(float cx, float cy, float hx, float hy, float round = 0.0f, float angle = 0.0f) {
  dw::IconShape s;
  s.kind = Kind::Box;
  s.center = {cx, cy};
  s.half = {hx, hy};
  s.round = round;
  s.angle = angle;
  return s;
}

dw::IconShape Circle(float cx, float cy, float r) {
  dw::IconShape s;
  s.kind = Kind::Circle;
  s.center = {cx, cy};
  s.half = {r, r};
  return s;
}

// The round field, a corner radius for a box, carries the line width here.
dw::IconShape Ring(float cx, float cy, float r, float width) {
  dw::IconShape s;
  s.kind = Kind::Ring;
  s.center = {cx, cy};
  s.half = {r, r};
  s.round = width;
  return s;
}

dw::IconShape Tri(dw::Vec2 a, dw::Vec2 b, dw::Vec2 c) {
  dw::IconShape s;
  s.kind = Kind::Triangle;
  s.a = a;
  s.b = b;
  s.c = c;
  return s;
}

// Takes the shape by value, so the caller's own shape stays solid.
dw::IconShape Cut(dw::IconShape s) {
  s.subtract = true;
  return s;
}
}  // namespace

void RegisterHudIcons() {
  dw::SpriteLibrary::RegisterIcon(
      "key", {Ring(30, 50, 18, 9), Box(62, 50, 26, 6), Box(80, 40, 4, 8), Box(68, 40, 4, 6)});
  dw::SpriteLibrary::RegisterIcon("crayon", {Box(50, 50, 10, 30, 2, -35), Tri({68, 76}, {80, 68}, {86, 88})});
  dw::SpriteLibrary::RegisterIcon("rocket", {Box(50, 50, 12, 26, 10, -45), Tri({24, 38}, {38, 24}, {22, 22}),
                                             Tri({44, 30}, {30, 44}, {24, 56}),
                                             Tri({56, 70}, {70, 56}, {44, 76}), Cut(Circle(55, 55, 5))});
  // The charge bar (x 40 to 60, y 22 to 50) lies wholly inside the hollow (x 38 to 62, y 20 to
  // 72), so it must follow the cut in the list; a cut applied after it would erase it.
  dw::SpriteLibrary::RegisterIcon("battery", {Box(50, 46, 18, 32, 4), Box(50, 82, 8, 5, 1),
                                              Cut(Box(50, 46, 12, 26, 2)), Box(50, 36, 10, 14, 1)});
  dw::SpriteLibrary::RegisterIcon(
      "drone", {Box(50, 50, 16, 10, 4), Box(50, 50, 36, 3, 0, 35), Box(50, 50, 36, 3, 0, -35),
                Ring(20, 72, 12, 4), Ring(80, 72, 12, 4), Ring(20, 28, 12, 4), Ring(80, 28, 12, 4)});
  dw::SpriteLibrary::RegisterIcon("remote", {Box(50, 44, 20, 34, 6), Box(60, 84, 3, 12),
                                             Cut(Circle(50, 56, 8)), Cut(Box(50, 28, 10, 4, 2))});
  dw::SpriteLibrary::RegisterIcon("use", {Ring(50, 50, 34, 8), Circle(50, 50, 14)});
  dw::SpriteLibrary::RegisterIcon(
      "teleport", {Ring(50, 40, 30, 6), Tri({50, 92}, {32, 62}, {68, 62}), Box(50, 52, 6, 14)});
  dw::SpriteLibrary::RegisterIcon(
      "speed", {Tri({20, 20}, {20, 80}, {50, 50}), Tri({50, 20}, {50, 80}, {80, 50}), Box(86, 50, 4, 30)});
  dw::SpriteLibrary::RegisterIcon("toy_duck", {Circle(44, 40, 24), Circle(64, 66, 14),
                                               Tri({76, 70}, {76, 60}, {92, 64}), Cut(Circle(66, 70, 3))});
  dw::SpriteLibrary::RegisterIcon(
      "toy_bear", {Circle(50, 44, 28), Circle(28, 72, 10), Circle(72, 72, 10), Cut(Circle(40, 50, 4)),
                   Cut(Circle(60, 50, 4)), Cut(Box(50, 34, 8, 4, 3))});
  dw::SpriteLibrary::RegisterIcon(
      "toy_robot", {Box(50, 60, 22, 18, 4), Box(50, 26, 16, 12, 2), Box(50, 84, 2, 8), Circle(50, 92, 4),
                    Cut(Circle(41, 62, 5)), Cut(Circle(59, 62, 5))});
  dw::SpriteLibrary::RegisterIcon(
      "toy_car", {Box(50, 46, 38, 12, 5), Box(46, 62, 20, 10, 5), Circle(28, 30, 10), Circle(72, 30, 10)});
  // Two crossing cuts, each 8 wide, split the disc into four quarters.
  dw::SpriteLibrary::RegisterIcon("toy_ball",
                                  {Circle(50, 50, 36), Cut(Box(50, 50, 36, 4)), Cut(Box(50, 50, 4, 36))});
}

}  // namespace game
