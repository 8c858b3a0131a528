/*
 * Turns a clip description into 16-bit stereo samples. ValidateSynthClip checks the ranges that
 * rendering relies on for its divisions and powers, so it has to pass before RenderSynthClip is
 * called. Rendering adds each layer into one shared float buffer, then applies the clip gain,
 * limits the peaks and converts to integers. Within a layer each sample passes from oscillator
 * through low-pass and high-pass to envelope, tremolo and pan.
 */
#include "platform/audio/synth.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dw {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kMaxHz = 20000.0f;

// NaN and infinity fail as well, so they cannot reach the renderer through a checked field.
bool InRange(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Returns the first broken rule as text, or an empty string when the layer passes.
std::string CheckLayer(const SynthLayer& l, float duration) {
  auto bad = [](const char* field, float v, const char* rule) {
    return fmt::format("{} {} (got {})", field, rule, v);
  };
  if (!InRange(l.frequency, 1.0f, kMaxHz)) return bad("frequency", l.frequency, "must be 1..20000 Hz");
  if (l.sweepTo != 0.0f && !InRange(l.sweepTo, 1.0f, kMaxHz))
    return bad("sweepTo", l.sweepTo, "must be 0 or 1..20000 Hz");
  if (!InRange(l.duty, 0.05f, 0.95f)) return bad("duty", l.duty, "must be 0.05..0.95");
  if (!InRange(l.gain, 0.0f, 16.0f)) return bad("gain", l.gain, "must be 0..16");
  if (!InRange(l.pan, -1.0f, 1.0f)) return bad("pan", l.pan, "must be -1..1");
  if (!InRange(l.start, 0.0f, duration) || l.start >= duration)
    return bad("start", l.start, "must lie inside the clip");
  if (!InRange(l.length, 0.0f, kMaxSynthSeconds)) return bad("length", l.length, "must be 0..120 s");
  // The note length divides time into notes, so it needs a lower bound, but it is unused and
  // unchecked without a pattern.
  if (!l.notes.empty() && !InRange(l.noteLength, 0.005f, kMaxSynthSeconds))
    return bad("noteLength", l.noteLength, "must be 0.005..120 s");
  for (const auto& n : l.notes)
    if (n && !InRange(*n, -60.0f, 60.0f)) return bad("notes", *n, "must be -60..60 semitones");
  const SynthEnvelope& e = l.envelope;
  if (!InRange(e.attack, 0.0f, kMaxSynthSeconds)) return bad("envelope.attack", e.attack, "must be 0..120 s");
  if (!InRange(e.decay, 0.0f, kMaxSynthSeconds)) return bad("envelope.decay", e.decay, "must be 0..120 s");
  if (!InRange(e.release, 0.0f, kMaxSynthSeconds))
    return bad("envelope.release", e.release, "must be 0..120 s");
  if (!InRange(e.sustain, 0.0f, 1.0f)) return bad("envelope.sustain", e.sustain, "must be 0..1");
  if (!InRange(l.vibratoRate, 0.0f, 100.0f)) return bad("vibratoRate", l.vibratoRate, "must be 0..100 Hz");
  if (!InRange(l.vibratoDepth, 0.0f, 24.0f))
    return bad("vibratoDepth", l.vibratoDepth, "must be 0..24 semitones");
  if (!InRange(l.tremoloRate, 0.0f, 100.0f)) return bad("tremoloRate", l.tremoloRate, "must be 0..100 Hz");
  if (!InRange(l.tremoloDepth, 0.0f, 1.0f)) return bad("tremoloDepth", l.tremoloDepth, "must be 0..1");
  for (auto [name, v] : {std::pair{"lowpass", l.lowpass}, std::pair{"lowpassTo", l.lowpassTo},
                         std::pair{"highpass", l.highpass}})
    if (v != 0.0f && !InRange(v, 10.0f, kMaxHz)) return bad(name, v, "must be 0 or 10..20000 Hz");
  if (!InRange(l.resonance, 0.5f, 10.0f)) return bad("resonance", l.resonance, "must be 0.5..10");
  return {};
}

// Attack-decay-sustain-release level at `t` seconds into a note of `len` seconds.
float EnvelopeAt(const SynthEnvelope& e, double t, double len) {
  double a = e.attack, d = e.decay, r = e.release;
  double total = a + d + r;
  // Stages too long for the note shrink by one factor. With attack 0.1, decay 0.1 and release 0.2
  // in a 0.1 s note, k is 0.25 and they become 0.025, 0.025 and 0.05, filling the note exactly.
  if (total > len && total > 0.0) {
    double k = len / total;
    a *= k;
    d *= k;
    r *= k;
  }
  double level;
  // A stage of zero length is never entered, so neither division below can be by zero.
  if (t < a) {
    level = t / a;
  } else if (t < a + d) {
    double x = 1.0 - (t - a) / d;
    level = e.sustain + (1.0 - e.sustain) * x * x;
  } else {
    level = e.sustain;
  }
  // Release scales whatever level the earlier stages gave and falls along a square curve to 0 at
  // the end of the note.
  double releaseStart = len - r;
  if (r > 0.0 && t > releaseStart) {
    double x = 1.0 - std::min(1.0, (t - releaseStart) / r);
    level *= x * x;
  }
  return static_cast<float>(level);
}

// Smooths the discontinuity of a naive saw or pulse edge (polynomial band-limited step), so
// high notes do not alias into a hiss.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Second-order filter (direct form I) with low-pass and high-pass coefficient sets.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  void Set(bool highPass, double cutoff, double q) {
    // Kept below half the sample rate, where the filter formulas stop working.
    cutoff = std::clamp(cutoff, 10.0, kAudioSampleRate * 0.45);
    double w = kTwoPi * cutoff / kAudioSampleRate;
    double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    double a0 = 1.0 + alpha;
    if (highPass) {
      b0 = (1.0 + cw) / 2.0;
      b1 = -(1.0 + cw);
    } else {
      b0 = (1.0 - cw) / 2.0;
      b1 = 1.0 - cw;
    }
    // Both filter kinds share the last feed-forward coefficient and the feedback terms. Dividing
    // by a0 lets Run leave that factor out. The sample history is not touched, so the cutoff can
    // change mid-sound without restarting the filter.
    b2 = b0;
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    a1 = -2.0 * cw / a0;
    a2 = (1.0 - alpha) / a0;
  }
  double Run(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

void RenderLayer(const SynthLayer& l, size_t clipFrames, std::vector<float>& mix) {
  const double sr = kAudioSampleRate;
  size_t first = static_cast<size_t>(std::llround(l.start * sr));
  size_t last = l.length > 0.0f ? first + static_cast<size_t>(std::llround(l.length * sr)) : clipFrames;
  last = std::min(last, clipFrames);
  // Also guards the divisions by layerSeconds further down, for instance when a start just before
  // the clip's end rounds up to its last frame count.
  if (first >= last) return;
  const double layerSeconds = static_cast<double>(last - first) / sr;
  const bool patterned = !l.notes.empty();
  const double noteSeconds = patterned ? l.noteLength : layerSeconds;

  // Panning only lowers the far side: 0 plays both at full gain, 0.5 gives left 0.5 and right 1.
  const float left = std::min(1.0f, 1.0f - l.pan), right = std::min(1.0f, 1.0f + l.pan);
  Biquad low, high;
  const bool useLow = l.lowpass > 0.0f, useHigh = l.highpass > 0.0f;
  const double lowEnd = l.lowpassTo > 0.0f ? l.lowpassTo : l.lowpass;
  if (useHigh) high.Set(true, l.highpass, l.resonance);
  // The noise state comes from the seed alone, so layers with equal seeds produce the same noise
  // sequence.
  uint32_t noise = l.seed * 2654435761u + 12345u;
  double phase = 0.0;
  // Per-note values, worked out when a note begins rather than on every sample.
  size_t currentNote = static_cast<size_t>(-1);
  double noteLen = noteSeconds, noteHz = l.frequency, sweepStep = 1.0, sweepGain = 1.0;
  bool rest = false;
  const double sweepRatio = l.sweepTo > 0.0f ? static_cast<double>(l.sweepTo) / l.frequency : 1.0;

  for (size_t f = first; f < last; ++f) {
    double tLayer = static_cast<double>(f - first) / sr;
    // The second bound stops rounding from opening an extra note at the very end: a 1 s layer with
    // 0.25 s notes uses indexes 0 to 3.
    size_t noteIndex = patterned ? std::min(static_cast<size_t>(tLayer / noteSeconds),
                                            static_cast<size_t>((layerSeconds - 1e-9) / noteSeconds))
                                 : 0;
    double tNote = tLayer - static_cast<double>(noteIndex) * noteSeconds;
    if (noteIndex != currentNote) {
      currentNote = noteIndex;
      // The last note may be cut short by the layer's end: 0.25 s notes in a 0.6 s layer leave 0.1
      // s for the third, and the envelope is fitted to that.
      noteLen = std::min(noteSeconds, layerSeconds - static_cast<double>(noteIndex) * noteSeconds);
      const std::optional<float>* note = patterned ? &l.notes[noteIndex % l.notes.size()] : nullptr;
      rest = note && !note->has_value();
      // Twelve semitones double the pitch, so 12 on a 440 Hz layer gives 880 Hz and -12 gives 220
      // Hz.
      noteHz = l.frequency * (note && note->has_value() ? std::exp2(**note / 12.0) : 1.0);
      // The per-sample factor that multiplies up to sweepRatio over a full note, which replaces a
      // power on every sample with one multiplication.
      sweepStep = std::pow(sweepRatio, 1.0 / (noteSeconds * sr));
      sweepGain = 1.0;
      if (patterned) phase = 0.0;  // each note starts on a clean cycle
    }
    double hz = noteHz * sweepGain;
    sweepGain *= sweepStep;
    if (l.vibratoDepth > 0.0f)
      hz *= std::exp2(l.vibratoDepth * std::sin(kTwoPi * l.vibratoRate * tLayer) / 12.0);
    // At most half a cycle per sample, which also means one subtraction is enough to wrap the
    // phase below.
    double dt = std::min(0.5, hz / sr);

    double s;
    switch (l.wave) {
      case SynthWave::Sine: s = std::sin(kTwoPi * phase); break;
      case SynthWave::Square:
        // The pulse has two jumps: up at phase 0 and down at phase duty. The second correction
        // shifts the phase so that the falling edge lies at 0.
        s = (phase < l.duty ? 1.0 : -1.0) + PolyBlep(phase, dt) -
            PolyBlep(std::fmod(phase + 1.0 - l.duty, 1.0), dt);
        break;
      case SynthWave::Saw: s = 2.0 * phase - 1.0 - PolyBlep(phase, dt); break;
      case SynthWave::Triangle: s = 1.0 - 4.0 * std::abs(phase - 0.5); break;
      case SynthWave::Noise:
      default:
        noise = noise * 1664525u + 1013904223u;
        // The upper 24 bits are scaled to -1 up to just under 1.
        s = static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
        break;
    }
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;

    if (useLow) {
      // Coefficients are refreshed every 16 samples to save work, starting with the layer's first
      // sample. The cutoff moves by equal ratios: from 8000 to 500 Hz it passes 2000 Hz halfway.
      if ((f - first) % 16 == 0)
        low.Set(false, l.lowpass * std::pow(lowEnd / l.lowpass, tLayer / layerSeconds), l.resonance);
      s = low.Run(s);
    }
    if (useHigh) s = high.Run(s);

    // A rest only zeroes the level; the oscillator and filters keep running beneath it.
    double amp = rest ? 0.0 : l.gain * EnvelopeAt(l.envelope, tNote, noteLen);
    if (l.tremoloDepth > 0.0f)
      amp *= 1.0 - l.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * l.tremoloRate * tLayer));
    s *= amp;
    // Frames are interleaved left then right, and layers add up here without any limit.
    mix[2 * f] += static_cast<float>(s * left);
    mix[2 * f + 1] += static_cast<float>(s * right);
  }
}

// Leaves quiet and moderate samples untouched and bends peaks smoothly below full scale.
float SoftLimit(float x) {
  constexpr float knee = 0.9f;
  float a = std::abs(x);
  if (a <= knee) return x;
  // The curve leaves the knee with slope 1 and approaches 1: an input of 1.0 gives about 0.976.
  // This keeps the later conversion inside the 16-bit range.
  float y = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
  return x < 0 ? -y : y;
}

}  // namespace

std::string ValidateSynthClip(const SynthClip& clip) {
  // A duration under half a sample would round to a clip of no frames.
  if (!InRange(clip.duration, 0.0f, kMaxSynthSeconds) || clip.duration * kAudioSampleRate < 0.5f)
    return fmt::format("duration must be above 0 and at most 120 s (got {})", clip.duration);
  if (!InRange(clip.gain, 0.0f, 16.0f)) return fmt::format("gain must be 0..16 (got {})", clip.gain);
  if (clip.layers.empty()) return "needs at least one layer";
  for (size_t i = 0; i < clip.layers.size(); ++i) {
    std::string why = CheckLayer(clip.layers[i], clip.duration);
    if (!why.empty()) return fmt::format("layers[{}]: {}", i, why);
  }
  return {};
}

// Expects a description that ValidateSynthClip accepted; nothing is checked again here.
std::shared_ptr<const AudioClip> RenderSynthClip(std::string name, const SynthClip& clip) {
  size_t frames = static_cast<size_t>(std::llround(static_cast<double>(clip.duration) * kAudioSampleRate));
  std::vector<float> mix(frames * kAudioChannels, 0.0f);
  for (const SynthLayer& layer : clip.layers) RenderLayer(layer, frames, mix);
  std::vector<int16_t> samples(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    samples[i] = static_cast<int16_t>(std::lround(SoftLimit(mix[i] * clip.gain) * 32767.0f));
  return std::make_shared<AudioClip>(std::move(name), std::move(samples));
}

}  // namespace dw
