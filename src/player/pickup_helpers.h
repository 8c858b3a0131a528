#pragma once
// Small steps the pick-ups and holders share: the counter entry of an item kind, sounds, the HUD,
// spoken lines and copies of a counter's item template put down by a holder.

#include <string>

#include "core/objective_counters.h"
#include "platform/core/scene_object.h"
#include "platform/math/math.h"
#include "player/item_kinds.h"

namespace game {

class GamePlayUI;
class Items;

/// Entry `kind` of GameController::theNumberOfItems, or null (with a log line naming `item`)
/// when the chapter has no such entry or there is no game controller.
TheNumberOfItems* ItemCounter(TypeItem kind, const Items& item);
/// Plays effect sound `sound` when there is an audio manager.
void PlaySound(const char* sound);
/// The HUD, or null.
GamePlayUI* GameHud();
/// Subtitle `subtitle` on the HUD and voice clip `clip`.
void SpeakLine(const std::string& subtitle, const char* clip);
/// A copy of `counter`'s item template at `position` turned by `euler` degrees, with its sphere
/// collider off, its scale times 10 and tagged "Untagged"; null (with a log line naming `holder`)
/// without a template.
dw::SceneObject* PutDownCopy(const TheNumberOfItems& counter, const Items& holder, dw::Vec3 position,
                             dw::Vec3 euler);

}  // namespace game
