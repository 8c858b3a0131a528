#pragma once
// Registration of the audio component types and operations for scene data.

namespace dw {

/// Registers AudioSource and its operations (Play, Stop, Pause, UnPause) for scene data.
void RegisterAudioTypes();

}  // namespace dw
