/*
 * Moves crayons between the world and the item counter of their kind. Picking one up raises the
 * counter's total and one colour record; putting one back lowers the total, spawns a copy, colours
 * it from the records and slides it across, then down. The landing step ends each accepted
 * put-back, with or without a copy, and it alone lowers the objective.
 */
#include "player/pencils.h"

#include "core/objective_counters.h"
#include "core/pre_consts.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tweens.h"
#include "player/pickup_helpers.h"
#include "ui/game_play_ui.h"

namespace game {

namespace {

const dw::Vec3 kCopyOffset{0.25f, 0.0f, 0.0f};
const dw::Vec3 kCopyTurn{0.0f, 0.0f, 90.0f};
constexpr float kAcross = -6.0f;
constexpr float kAcrossSeconds = 1.0f;
constexpr float kDown = -5.0f;
constexpr float kDownSeconds = 0.5f;

/// The material a put-back copy shows its colour on: its status light's, else its own.
dw::Material* CopyMaterial(dw::SceneObject& copy) {
  // A copy whose Items has no status light falls through to its own renderer, but once a light is
  // found its material is the answer, even if that is null.
  if (const Items* item = copy.GetComponent<Items>())
    if (dw::MeshRenderer* light = item->changeColorElevator.Get()) return light->material();
  if (dw::MeshRenderer* renderer = copy.GetComponent<dw::MeshRenderer>()) return renderer->material();
  return nullptr;
}

}  // namespace

void Pencils::PickUpPencils() {
  const int k = static_cast<int>(typeItem);
  PlaySound(PreConsts::AUDIO_PICKKEY);
  gameObject()->SetActive(false);
  TheNumberOfItems* counter = ItemCounter(typeItem, *this);
  if (!counter) return;
  // A missing record is only logged and the total still rises. A put-back that then finds no
  // record with a count keeps the template's colour.
  if (id >= 0 && static_cast<size_t>(id) < counter->parameter.size())
    counter->parameter[static_cast<size_t>(id)].numberPara += 1;
  else
    dw::Log("Pencils {}: colour record {} is missing, counter \"{}\" has {}", name(), id, counter->name,
            counter->parameter.size());
  counter->number += 1;
  if (GamePlayUI* hud = GameHud()) {
    hud->ControlItemPickUp(k);
    hud->UpdateItemRight(k);
  }
}

void Pencils::ReleasePencils() {
  TheNumberOfItems* counter = ItemCounter(typeItem, *this);
  if (!counter || counter->number <= 0) {
    PlaySound(PreConsts::AUDIO_NOTOPENDOORKEY);
    return;
  }
  counter->number -= 1;
  if (GamePlayUI* hud = GameHud()) hud->UpdateItemRight(static_cast<int>(typeItem));
  // Landed is what turns the collider on again, so every path from here has to end there.
  if (dw::BoxCollider* box = boxCollider.Get()) box->SetEnabled(false);

  dw::SceneObject* copy = PutDownCopy(*counter, *this, transform()->position() + kCopyOffset, kCopyTurn);
  if (!copy) {
    // The crayon is already spent at this point, so landing at once still settles the objective
    // and the collider.
    Landed();
    return;
  }
  copy_ = copy;
  // Crayons go back in the order of the colour records, whatever order they were picked in.
  for (Parameter& record : counter->parameter) {
    if (record.numberPara <= 0) continue;
    if (dw::Material* m = CopyMaterial(*copy)) m->SetColor("color", record.color);
    record.numberPara -= 1;
    break;
  }
  dw::Transform* path = copy->transform();
  // Both targets are absolute, worked out from where the copy is when each tween starts: a copy at
  // z 10 slides to z 4 in one second, and only then drops 5 units in half a second.
  dw::Tweens::MoveZ(path, path->position().z + kAcross, kAcrossSeconds)
      .SetEase(dw::Ease::OutQuad)
      .SetOwner(this)
      .OnComplete([this, path] {
        dw::Tweens::MoveY(path, path->position().y + kDown, kDownSeconds)
            .SetEase(dw::Ease::Linear)
            .SetOwner(this)
            .OnComplete([this] { Landed(); });
      });
}

void Pencils::Landed() {
  PlaySound(PreConsts::AUDIO_DropItem);
  if (dw::SceneObject* copy = copy_.Get()) dw::Destroy(copy);
  copy_.Reset();
  TheNumberOfItems* counter = ItemCounter(typeItem, *this);
  if (counter) counter->quantityToReach -= 1;
  dw::BoxCollider* box = boxCollider.Get();
  if (!box) return;
  // With one crayon left to place, the objective goes from 1 to 0 and the collider ends up off;
  // from 2 to 1 it stays on. Without a counter the holder stays usable.
  box->SetEnabled(true);
  if (counter && counter->quantityToReach <= 0) box->SetEnabled(false);
}

}  // namespace game
