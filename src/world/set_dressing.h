#pragma once
// Set dressing with behaviour of its own, each looping while its object is active: the
// flickering road, the blinking lamp, the television stickers, the lit LED and the scrolling
// texture (on real time, so it scrolls while the game is paused).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/math/math.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"

namespace game {

class RoadNN : public dw::Component {
  DW_COMPONENT(RoadNN, dw::Component)
 public:
  /// The road mesh shown and hidden.
  dw::Ref<dw::MeshRenderer> meshRenderer;

  template <class V>
  void Fields(V& v) {
    v("meshRenderer", meshRenderer);
  }

  /// Starts the flicker loop.
  void OnEnable() override;
  /// Starts a further flicker loop.
  void NhapNhayMesh();

 private:
  dw::Routine Flicker();
};

class ChangeLampMove : public dw::Component {
  DW_COMPONENT(ChangeLampMove, dw::Component)
 public:
  /// The lamp mesh recoloured.
  dw::Ref<dw::MeshRenderer> meshRenderer;
  /// The lamp's light, recoloured with it.
  dw::Ref<dw::Light> lightLamp;
  /// The two colours blinked between.
  std::vector<dw::Color> color;

  template <class V>
  void Fields(V& v) {
    v("meshRenderer", meshRenderer);
    v("lightLamp", lightLamp);
    v("color", color);
  }

  /// Starts the blink loop.
  void OnEnable() override;
  /// Starts a further blink loop.
  void ChangeLamp();

 private:
  dw::Routine Blink();
  void Show(size_t entry);
};

class TiviFlickers : public dw::Component {
  DW_COMPONENT(TiviFlickers, dw::Component)
 public:
  /// The stickers lit one after another.
  std::vector<dw::Ref<dw::SpriteRenderer>> stickerTivi;

  template <class V>
  void Fields(V& v) {
    v("stickerTivi", stickerTivi);
  }

  /// Starts the sticker loop.
  void OnEnable() override;

 private:
  dw::Routine Flicker();
};

class LEDNode : public dw::Component {
  DW_COMPONENT(LEDNode, dw::Component)
 public:
  template <class V>
  void Fields(V& /*v*/) {}

  /// Fetches its light and renderer and makes the renderer glow white.
  void Start() override;

 private:
  dw::Light* light_ = nullptr;
  dw::MeshRenderer* renderer_ = nullptr;
};

class ScrollTexture : public dw::Component {
  DW_COMPONENT(ScrollTexture, dw::Component)
 public:
  /// Texture offsets per real second.
  float scrollSpeedX = 0.0f;
  float scrollSpeedY = 0.0f;
  /// Its own mesh renderer, fetched before the first frame.
  dw::Ref<dw::MeshRenderer> meshRenderer;

  template <class V>
  void Fields(V& v) {
    v("scrollSpeedX", scrollSpeedX);
    v("scrollSpeedY", scrollSpeedY);
    v("meshRenderer", meshRenderer);
  }

  void Start() override;
  /// Sets the offset from the real time since start.
  void Update() override;
};

}  // namespace game
