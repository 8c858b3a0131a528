// The synthesizer: rendered clips have the requested length, make sound where their layers
// play and are silent elsewhere, and bad descriptions are refused with the field named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/synth.h"

namespace {

// Renders short clips from synthesizer descriptions and measures the samples instead of comparing
// them with stored sound. Tests build layers with a small helper, render them, and judge the
// result by loudness, by how often the signal changes sign, or by exact silence. Samples are
// 16-bit and interleaved, left then right, so frame f has its left sample at 2f and its right one
// at 2f + 1. The last test renders nothing and checks only the text that validation returns.
dw::SynthLayer Layer(dw::SynthWave wave, float frequency) {
  dw::SynthLayer l;
  l.wave = wave;
  l.frequency = frequency;
  return l;
}

// Loudness of the left channel between two times, as a root mean square of full scale.
double Rms(const dw::AudioClip& clip, double from, double to) {
  size_t a = static_cast<size_t>(from * dw::kAudioSampleRate);
  // Capped at the clip's end, so a window may reach past it; frames beyond the end are left out
  // and not counted as silence.
  size_t b = std::min(clip.frameCount(), static_cast<size_t>(to * dw::kAudioSampleRate));
  double sum = 0.0;
  for (size_t f = a; f < b; ++f) {
    double s = clip.samples()[2 * f] / 32768.0;
    sum += s * s;
  }
  // An empty window gives 0 instead of dividing zero by zero.
  return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

// Sign changes per second of the left channel: a rough measure of how high a sound is.
double Crossings(const dw::AudioClip& clip, double from, double to) {
  size_t a = static_cast<size_t>(from * dw::kAudioSampleRate);
  size_t b = std::min(clip.frameCount(), static_cast<size_t>(to * dw::kAudioSampleRate));
  int n = 0;
  // Starts one frame late because each sample is compared with the one before it. Zero counts as
  // positive, so a silent stretch adds no crossings.
  for (size_t f = a + 1; f < b; ++f)
    if ((clip.samples()[2 * f] >= 0) != (clip.samples()[2 * (f - 1)] >= 0)) ++n;
  // A steady tone crosses zero twice per cycle, so 440 Hz gives about 880. The divisor is the
  // requested window, not the capped one, so keep the window inside the clip.
  return n / (to - from);
}

TEST(SynthTest, RenderedClipsHaveTheirLengthAndAreNotSilent) {
  struct Case {
    const char* name;
    float duration;
    std::vector<dw::SynthLayer> layers;
  };
  dw::SynthLayer swept = Layer(dw::SynthWave::Square, 880);
  swept.sweepTo = 110;
  dw::SynthLayer filtered = Layer(dw::SynthWave::Noise, 440);
  filtered.lowpass = 2000;
  filtered.lowpassTo = 200;
  filtered.highpass = 80;
  dw::SynthLayer pattern = Layer(dw::SynthWave::Triangle, 220);
  pattern.notes = {0.0f, std::nullopt, 7.0f, 12.0f};
  pattern.noteLength = 0.1f;
  dw::SynthLayer wobbly = Layer(dw::SynthWave::Saw, 330);
  wobbly.vibratoRate = 6;
  wobbly.vibratoDepth = 0.5f;
  wobbly.tremoloRate = 4;
  wobbly.tremoloDepth = 0.8f;
  wobbly.pan = -1;
  std::vector<Case> cases = {
      {"sine", 0.3f, {Layer(dw::SynthWave::Sine, 440)}},
      {"square sweep", 0.25f, {swept}},
      {"saw with vibrato and tremolo", 1.0f, {wobbly}},
      {"filtered noise", 0.7f, {filtered}},
      {"note pattern", 0.8f, {pattern}},
      {"several layers", 2.5f, {Layer(dw::SynthWave::Sine, 110), swept, filtered, pattern}},
      {"one frame long", 1.0f / 44100.0f, {Layer(dw::SynthWave::Noise, 100)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dw::SynthClip desc;
    desc.duration = c.duration;
    desc.layers = c.layers;
    ASSERT_EQ(dw::ValidateSynthClip(desc), "");
    auto clip = dw::RenderSynthClip(c.name, desc);
    EXPECT_EQ(clip->name(), c.name);
    // The frame count is rounded, not cut off. 0.7f is slightly below 0.7 and gives about
    // 30869.9995 frames, which must become 30870; truncating would lose a frame.
    EXPECT_EQ(clip->frameCount(), static_cast<size_t>(std::llround(c.duration * 44100.0)));
    EXPECT_NEAR(clip->length(), c.duration, 1.0 / 44100.0);
    // The one-frame clip is left out of the loudness checks, since a single sample may happen to
    // lie near zero.
    if (c.duration > 0.01f) {
      EXPECT_GT(clip->peak(), 0.05f);
    }
    EXPECT_LE(clip->peak(), 1.0f);
    if (c.duration > 0.01f) {
      EXPECT_GT(clip->rms(), 0.01f);
    }
    // Rendering the same description twice must give identical samples, noise layers included, so
    // the noise may not depend on anything that changes between runs.
    EXPECT_TRUE(std::ranges::equal(dw::RenderSynthClip(c.name, desc)->samples(), clip->samples()))
        << "rendering repeats exactly";
  }
}

TEST(SynthTest, LayersSoundOnlyWhereTheyArePlaced) {
  dw::SynthClip desc;
  desc.duration = 1.0f;
  dw::SynthLayer late = Layer(dw::SynthWave::Sine, 440);
  late.start = 0.5f;
  late.length = 0.25f;
  late.pan = 1.0f;  // right only
  desc.layers = {late};
  auto clip = dw::RenderSynthClip("late", desc);
  // Mean absolute value of the right channel in raw sample units, so 1000 is about 3% of full
  // scale. Unlike Rms it does not cap the window, so `to` must not go past the clip's one second.
  auto right = [&](double from, double to) {
    double sum = 0;
    size_t a = static_cast<size_t>(from * 44100), b = static_cast<size_t>(to * 44100);
    for (size_t f = a; f < b; ++f) sum += std::abs(clip->samples()[2 * f + 1]);
    return sum / static_cast<double>(b - a);
  };
  EXPECT_EQ(right(0.0, 0.5), 0.0);
  // The layer covers 0.5 to 0.75 s. This window stays 0.02 s inside both edges, so a soft start or
  // end cannot pull the mean down, while the silent stretches around it must be exactly zero.
  EXPECT_GT(right(0.52, 0.73), 1000.0);
  EXPECT_EQ(right(0.76, 1.0), 0.0);
  EXPECT_EQ(Rms(*clip, 0.0, 1.0), 0.0) << "panned hard right leaves the left channel silent";
}

TEST(SynthTest, EnvelopeSweepAndFilterShapeTheSound) {
  // A percussive envelope: loud at first, silent by the end of its note.
  dw::SynthClip hit;
  hit.duration = 0.5f;
  dw::SynthLayer h = Layer(dw::SynthWave::Sine, 440);
  h.envelope = {0.001f, 0.2f, 0.0f, 0.05f};
  hit.layers = {h};
  auto hitClip = dw::RenderSynthClip("hit", hit);
  // The added 0.01 demands a start that is really audible; with a fully silent tail the factor of
  // ten alone would accept almost any sound.
  EXPECT_GT(Rms(*hitClip, 0.0, 0.05), 10 * Rms(*hitClip, 0.3, 0.5) + 0.01);

  // A downward sweep: many more zero crossings at the start than at the end.
  dw::SynthClip sweep;
  sweep.duration = 1.0f;
  dw::SynthLayer s = Layer(dw::SynthWave::Sine, 2000);
  s.sweepTo = 200;
  sweep.layers = {s};
  auto sweepClip = dw::RenderSynthClip("sweep", sweep);
  // Steady tones of 2000 Hz and 200 Hz would give about 4000 and 400 crossings a second. The pitch
  // keeps moving within each window, so the test asks for a factor of 3 only.
  EXPECT_GT(Crossings(*sweepClip, 0.0, 0.1), 3 * Crossings(*sweepClip, 0.9, 1.0));

  // A low-pass takes the hiss out of noise.
  dw::SynthClip raw, dull;
  raw.duration = dull.duration = 0.5f;
  dw::SynthLayer n = Layer(dw::SynthWave::Noise, 100);
  raw.layers = {n};
  // `raw` already holds its own copy of the layer, so setting the filter now affects `dull` alone.
  // Setting it before the copy would filter both.
  n.lowpass = 300;
  dull.layers = {n};
  EXPECT_GT(Crossings(*dw::RenderSynthClip("raw", raw), 0, 0.5),
            4 * Crossings(*dw::RenderSynthClip("dull", dull), 0, 0.5));
}

// Each case takes a default clip with one default layer, spoils it, and looks for the field's name
// in the validation message. The text is searched, not compared whole, so the message may say
// more. Layer fields are expected with their index, as in layers[0].
TEST(SynthTest, BadDescriptionsNameTheField) {
  struct Case {
    const char* expect;
    std::function<void(dw::SynthClip&)> spoil;
  };
  std::vector<Case> cases = {
      {"duration", [](dw::SynthClip& c) { c.duration = 0; }},
      {"duration", [](dw::SynthClip& c) { c.duration = 500; }},
      {"duration", [](dw::SynthClip& c) { c.duration = NAN; }},
      {"needs at least one layer", [](dw::SynthClip& c) { c.layers.clear(); }},
      {"layers[0]: frequency", [](dw::SynthClip& c) { c.layers[0].frequency = -5; }},
      {"layers[0]: sweepTo", [](dw::SynthClip& c) { c.layers[0].sweepTo = 30000; }},
      {"layers[0]: start", [](dw::SynthClip& c) { c.layers[0].start = 2; }},
      {"layers[0]: envelope.sustain", [](dw::SynthClip& c) { c.layers[0].envelope.sustain = 1.5f; }},
      {"layers[0]: noteLength",
       [](dw::SynthClip& c) {
         // The zero note length is set together with a note, so that the layer has a pattern for
         // it to apply to.
         c.layers[0].notes = {0.0f};
         c.layers[0].noteLength = 0;
       }},
      {"layers[0]: lowpass", [](dw::SynthClip& c) { c.layers[0].lowpass = 3; }},
      {"layers[0]: resonance", [](dw::SynthClip& c) { c.layers[0].resonance = 0; }},
  };
  for (const Case& c : cases) {
    dw::SynthClip desc;
    // The layer has to exist before `spoil` runs, because most cases write to layers[0].
    desc.layers.push_back({});
    c.spoil(desc);
    EXPECT_NE(dw::ValidateSynthClip(desc).find(c.expect), std::string::npos)
        << c.expect << " -> " << dw::ValidateSynthClip(desc);
  }
}

}  // namespace
