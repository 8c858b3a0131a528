#pragma once
// The synthesizer: sound effects and music beds described in data (oscillators, envelopes,
// pitch sweeps, filters, note patterns, layers) and rendered once, when their library loads,
// into ordinary clips. Rendering is deterministic: the same description gives the same samples.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace dw {

enum class SynthWave { Sine = 0, Square = 1, Saw = 2, Triangle = 3, Noise = 4 };

/// Attack-decay-sustain-release shape applied to each note (or to the whole layer), in seconds;
/// `sustain` is a level in 0..1. Stages that do not fit the note are shortened in proportion.
struct SynthEnvelope {
  float attack = 0.005f;
  float decay = 0.0f;
  float sustain = 1.0f;
  float release = 0.02f;
};

/// One voice of a synthesized clip.
struct SynthLayer {
  SynthWave wave = SynthWave::Sine;
  /// Base pitch in Hz (for noise: ignored unless a filter follows it).
  float frequency = 440.0f;
  /// Pitch at the end of each note in Hz, reached along an exponential curve; 0 keeps the pitch.
  float sweepTo = 0.0f;
  /// Pulse width of the square wave, 0.05..0.95.
  float duty = 0.5f;
  /// Linear gain of the layer.
  float gain = 0.5f;
  /// Stereo position, -1 (left) .. 1 (right).
  float pan = 0.0f;
  /// When the layer starts, in seconds from the start of the clip.
  float start = 0.0f;
  /// How long it lasts, in seconds; 0 means to the end of the clip.
  float length = 0.0f;
  /// Notes played one after another, as semitones above `frequency`; an empty entry is a rest.
  /// The pattern repeats until the layer ends. Empty: one note as long as the layer.
  std::vector<std::optional<float>> notes;
  /// Length of each note of `notes`, in seconds.
  float noteLength = 0.25f;
  SynthEnvelope envelope;
  /// Pitch wobble: rate in Hz and depth in semitones.
  float vibratoRate = 0.0f;
  float vibratoDepth = 0.0f;
  /// Loudness wobble: rate in Hz and depth 0..1.
  float tremoloRate = 0.0f;
  float tremoloDepth = 0.0f;
  /// Low-pass cutoff in Hz at the start and end of the layer (0: no low-pass; `lowpassTo` 0
  /// keeps the start cutoff).
  float lowpass = 0.0f;
  float lowpassTo = 0.0f;
  /// High-pass cutoff in Hz (0: none).
  float highpass = 0.0f;
  /// Filter resonance (quality factor), 0.5..10.
  float resonance = 0.707f;
  /// Seed of the noise source.
  uint32_t seed = 1;
};

/// A whole synthesized clip: its length and the layers mixed into it.
struct SynthClip {
  /// Length in seconds (above 0, at most kMaxSynthSeconds).
  float duration = 1.0f;
  /// Gain applied to the mix; the result is limited softly to full scale.
  float gain = 1.0f;
  std::vector<SynthLayer> layers;
};

inline constexpr float kMaxSynthSeconds = 120.0f;

/// Checks a description; returns "" when it can be rendered, otherwise what is wrong.
std::string ValidateSynthClip(const SynthClip& clip);

/// Renders a valid description into a clip named `name` of exactly
/// round(duration * kAudioSampleRate) frames.
std::shared_ptr<const AudioClip> RenderSynthClip(std::string name, const SynthClip& clip);

}  // namespace dw
