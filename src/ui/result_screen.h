#pragma once
// The activation shared by the win, full-chapter win and lose screens.

#include <string>

#include "ui/ui_control.h"

namespace game {

/// Menu music, the screen's light, overlay canvas, the event `eventPrefix` followed by the
/// chapter number, on a loss the footstep loop stopped, then the sound `sound`.
void ActivateResultScreen(UIControl& screen, const std::string& eventPrefix, bool lose,
                          const std::string& sound);
/// The click sound, when the audio manager has its source.
void ResultClick();
/// Logs analytics event `name`.
void ResultLogEvent(const std::string& name);

}  // namespace game
