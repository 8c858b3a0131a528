#pragma once
// The end of a won chapter, shared by everything that can win one (the lift, the key-card
// readers, the end-of-chapter volumes).

namespace game {

/// Completes the chapter being played (GameController::numLevel), in this order: shows the
/// full-chapter win screen after the last chapter of GameManager::map and the win screen after
/// any other; clears GameController::inGame; destroys the current map's scene object (gone at the
/// end of this frame); sets Prefs::LEVEL_END to 1 when the last chapter was won and was the
/// highest unlocked one; raises Prefs::LEVEL by one when the highest unlocked chapter was won
/// and it is not the last. Without a game controller or game manager it logs one line and does
/// nothing.
void CompleteChapter();

}  // namespace game
