#pragma once
// BoxAudio: a trigger volume that names a sound kind and two object lists. It recognises the
// player entering it and does nothing more yet.

#include <vector>

#include "core/sound.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace game {

class BoxAudio : public dw::Component {
  DW_COMPONENT(BoxAudio, dw::Component)
 public:
  NameSound nameSound = NameSound::NONE;
  std::vector<dw::Ref<dw::SceneObject>> objActiveTrue;
  std::vector<dw::Ref<dw::SceneObject>> objActivefalse;

  template <class V>
  void Fields(V& v) {
    v("nameSound", nameSound);
    v("objActiveTrue", objActiveTrue);
    v("objActivefalse", objActivefalse);
  }

  void OnTriggerEnter(dw::Collider& other) override;
};

}  // namespace game
