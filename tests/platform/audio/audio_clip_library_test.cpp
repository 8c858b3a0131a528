// Clip files and manifests: WAV and Ogg files decode to the shared format, manifests load
// all or nothing with every problem reported, scene fields name clips, and the game's own
// sound content is complete.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "audio_test_support.h"
#include "temp_folder.h"
#include "text_position.h"

namespace fs = std::filesystem;

namespace {

// Clip files in a temporary folder removed with the fixture.
class ClipFilesTest : public ::testing::Test {
 protected:
  // The library is shared by the whole process. Clearing it before and after each test keeps clips
  // from leaking in from earlier tests or out to later ones.
  ClipFilesTest() { dw::AudioClipLibrary::Clear(); }
  ~ClipFilesTest() override { dw::AudioClipLibrary::Clear(); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a loader opens it.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }

  /// Writes a 16-bit PCM WAV of a 440 Hz tone.
  void WriteWav(const std::string& name, int rate, int channels, double seconds) const {
    // The product is cut to whole frames: 0.25 s at 44100 Hz gives 11025. Zero seconds gives no
    // frames and so a file with a header but no sound.
    int frames = static_cast<int>(seconds * rate);
    std::vector<int16_t> pcm;
    for (int f = 0; f < frames; ++f)
      for (int c = 0; c < channels; ++c)
        pcm.push_back(static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * f / rate)));
    // WAV numbers are little-endian. These helpers append the value's bytes as they lie in memory,
    // which gives that order on a little-endian machine.
    auto u32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    std::string w = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8
    // for the head of the data chunk, then the samples. That makes 36 plus the sample bytes.
    u32(w, 36 + bytes);
    w += "WAVEfmt ";
    // The format chunk's body is 16 bytes long for plain PCM, and the 1 that follows is the code
    // for PCM. The order and width of the fields below are fixed by the format.
    u32(w, 16);
    u16(w, 1);
    u16(w, static_cast<uint16_t>(channels));
    u32(w, static_cast<uint32_t>(rate));
    // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400. The next field is the
    // size of one frame, 4 bytes in stereo and 2 in mono.
    u32(w, static_cast<uint32_t>(rate * channels * 2));
    u16(w, static_cast<uint16_t>(channels * 2));
    u16(w, 16);
    w += "data";
    u32(w, bytes);
    w.append(reinterpret_cast<const char*>(pcm.data()), bytes);
    // Binary mode matters: in text mode some platforms would rewrite sample bytes that happen to
    // equal a line break.
    std::ofstream(Path(name), std::ios::binary) << w;
  }

  dwtest::TempFolder dir_{"dw-audio"};
};

TEST_F(ClipFilesTest, WavFilesDecodeToTheSharedFormat) {
  struct Case {
    int rate, channels;
    double seconds;
  };
  // The cases mix rates above, at and below 44100 Hz with mono and stereo, so the loader has to
  // bring differing inputs to one format. Each case overwrites the same file.
  for (Case c : {Case{44100, 2, 0.25}, Case{22050, 1, 0.5}, Case{48000, 2, 0.1}, Case{8000, 1, 1.0}}) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
    WriteWav("tone.wav", c.rate, c.channels, c.seconds);
    auto clip = dw::LoadAudioClipFile("Tone", Path("tone.wav"));
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ((*clip)->name(), "Tone");
    // Five milliseconds of tolerance leave room for rounding to whole frames when the rate is
    // converted.
    EXPECT_NEAR((*clip)->length(), c.seconds, 0.005);
    // Samples come out scaled to the range -1 to 1, so the written amplitude of 12000 becomes
    // about 0.366. The tolerance allows for small changes from resampling.
    EXPECT_NEAR((*clip)->peak(), 12000.0 / 32768.0, 0.03);
    // Mono files play on both sides.
    const auto& s = (*clip)->samples();
    // Samples are interleaved, left before right. Clearing the lowest bit gives an even index and
    // so the left sample of a frame: a middle of 11025 becomes 11024. The next sample is then the
    // right side of the same frame.
    size_t mid = s.size() / 2 & ~size_t{1};
    EXPECT_EQ(s[mid], s[mid + 1]);
  }
}

TEST_F(ClipFilesTest, UnreadableFilesSayWhy) {
  Write("text.wav", "hello");
  Write("broken.wav", "RIFF\x10\0\0\0WAVEjunkjunk");
  Write("broken.ogg", "OggS and nothing sensible after it");
  // The header is well formed here but there are no samples. Such a file is refused like the
  // damaged ones.
  WriteWav("empty.wav", 44100, 2, 0.0);
  struct Case {
    const char* file;
    const char* why;
  };
  for (Case c : {Case{"missing.wav", "cannot open"}, Case{"text.wav", "not a WAV or Ogg Vorbis file"},
                 Case{"broken.wav", "not a readable WAV file"},
                 Case{"broken.ogg", "not a readable Ogg Vorbis"}, Case{"empty.wav", ""}}) {
    SCOPED_TRACE(c.file);
    auto clip = dw::LoadAudioClipFile("X", Path(c.file));
    ASSERT_FALSE(clip);
    // The message must name the file as well as the reason, so that a problem can be traced when
    // many clips are loaded.
    EXPECT_NE(clip.error().find(c.file), std::string::npos) << clip.error();
    EXPECT_NE(clip.error().find(c.why), std::string::npos) << clip.error();
  }
}

TEST_F(ClipFilesTest, ManifestLoadsFilesAndSynthesizedClips) {
  // The manifest names this file without a folder. It lies beside the manifest, not in the working
  // directory, so the name has to be resolved from the manifest's own folder.
  WriteWav("knock.wav", 22050, 1, 0.3);
  Write("sounds.json", R"({
    // comments are allowed
    "clips": [
      { "name": "Knock", "file": "knock.wav" },
      { "name": "Zap", "duration": 0.4, "gain": 0.7, "layers": [
          { "wave": "square", "frequency": 600, "sweepTo": 150, "duty": 0.3,
            "envelope": { "attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.1 } },
          { "wave": "noise", "gain": 0.2, "lowpass": 3000, "seed": 7, "start": 0.1, "length": 0.2 },
          { "wave": "sine", "notes": [0, null, 7], "noteLength": 0.1 } ] }
    ] })");
  auto loaded = dw::AudioClipLibrary::LoadManifest(Path("sounds.json"));
  ASSERT_TRUE(loaded) << loaded.error();
  // On success the result is the number of clips loaded, here one from a file and one synthesized.
  EXPECT_EQ(*loaded, 2);
  EXPECT_EQ(dw::AudioClipLibrary::Names(), (std::vector<std::string>{"Knock", "Zap"}));
  EXPECT_NEAR(dw::AudioClipLibrary::Find("Knock")->length(), 0.3, 0.005);
  // The synthesized clip gets a much tighter tolerance than the decoded one, as its length comes
  // straight from "duration". The loudness check below makes sure that the layers produced sound
  // and not just silence of the right length.
  EXPECT_NEAR(dw::AudioClipLibrary::Find("Zap")->length(), 0.4, 1e-4);
  EXPECT_GT(dw::AudioClipLibrary::Find("Zap")->rms(), 0.01f);

  // An empty list is a valid manifest: loading succeeds with a count of 0, which is not the same
  // as a failure.
  Write("empty.json", R"({ "clips": [] })");
  loaded = dw::AudioClipLibrary::LoadManifest(Path("empty.json"));
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, 0);
}

TEST_F(ClipFilesTest, ABadManifestLoadsNothingAndListsEveryProblem) {
  // The layout of this text matters, because the expected positions are found by searching it for
  // snippets. The snippet for the second "Fine" even spans a line break and the six spaces of
  // indent after it.
  const std::string bad = R"({ "clips": [
      { "name": "Fine", "duration": 0.2, "layers": [ {} ] },
      { "name": "Typo", "duration": 0.2, "layers": [ { "wav": "sine" } ] },
      { "name": "Wave", "duration": 0.2, "layers": [ { "wave": "sinus" } ] },
      { "name": "Long", "duration": 999, "layers": [ {} ] },
      { "name": "Fine", "duration": 0.2, "layers": [ {} ] },
      { "name": "Nothing" },
      { "name": "Both", "file": "x.wav", "layers": [] },
      { "duration": 1 }
  ] })";
  Write("bad.json", bad);
  // A clip that was there before the load. The failed load must neither remove it nor add the one
  // sound entry, the first "Fine".
  dw::AudioClipLibrary::Add(dwtest::MakeBeep("Kept"));
  auto loaded = dw::AudioClipLibrary::LoadManifest(Path("bad.json"));
  ASSERT_FALSE(loaded);
  struct Problem {
    const char* snippet;  // where the message must point
    const char* field;
    const char* message;
  };
  // Seven of the eight entries are faulty, and one error text must hold a message for each. A
  // snippet has to match first at the place meant, since the search stops at the first match; that
  // is why the repeated name needs such a long one.
  const Problem problems[] = {
      {"\"wav\"", "clips[1].layers[0].wav", "unknown field"},
      {"\"wave\"", "clips[2].layers[0].wave", "must be one of"},
      {"{ \"name\": \"Long\"", "clips[3]", "duration"},
      {"\"name\": \"Fine\", \"duration\": 0.2, \"layers\": [ {} ] },\n      { \"name\": \"Nothing",
       "clips[4].name", "the name \"Fine\" is used twice"},
      {"{ \"name\": \"Nothing\"", "clips[5].layers", "a synthesized clip needs"},
      {"\"layers\": [] }", "clips[6].layers", "a file clip takes no"},
      {"{ \"duration\": 1 }", "clips[7].name", "missing"},
  };
  for (const Problem& p : problems) {
    // Rebuilds the start of the message, for example "bad.json:3:" for the misspelt "wav" on the
    // third line, followed by the path of the field and the reason.
    std::string expect =
        fmt::format("bad.json:{}: {}: {}", dwtest::LineColumn(bad, p.snippet), p.field, p.message);
    EXPECT_NE(loaded.error().find(expect), std::string::npos) << expect << "\n" << loaded.error();
  }
  EXPECT_EQ(dw::AudioClipLibrary::Names(), std::vector<std::string>{"Kept"});

  // A missing file is found when decoding, and still nothing of the manifest is added.
  Write("missing.json", R"({ "clips": [ { "name": "Ok", "duration": 0.1, "layers": [{}] },
                                         { "name": "Gone", "file": "gone.ogg" } ] })");
  loaded = dw::AudioClipLibrary::LoadManifest(Path("missing.json"));
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find("\"Gone\""), std::string::npos) << loaded.error();
  // "Ok" comes first in the list and has no fault, yet it must not be added when a later clip
  // fails to decode.
  EXPECT_FALSE(dw::AudioClipLibrary::Find("Ok"));

  // The text breaks off in the middle of an entry, so this is a parse error and carries a line but
  // no field path.
  Write("syntax.json", "{ \"clips\": [ { \"name\": ");
  loaded = dw::AudioClipLibrary::LoadManifest(Path("syntax.json"));
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find("syntax.json:1:"), std::string::npos) << loaded.error();
}

TEST_F(ClipFilesTest, BadValuesNameFileLineAndField) {
  struct Case {
    const char* name;
    std::string text;
    const char* snippet;  // where the message must point
    const char* field;
    const char* message;
  };
  // Shared opening that puts the layer under test on the second line, as layer 0 of clip 0. Most
  // cases add just the faulty layer and the closing brackets.
  const std::string head = "{ \"clips\": [\n  { \"name\": \"Zap\", \"duration\": 0.2, \"layers\": [ ";
  // The limits are probed close to the edge: 1e39 fits a double but not a float, whose largest
  // value is about 3.4e38, and 4294967296 is 2^32, one more than a 32-bit seed can hold. The last
  // two cases share one text because it has two problems: an unknown "clip", reported at that key,
  // and a missing "clips", reported at the opening brace.
  const Case cases[] = {
      {"number too large for a double", head + "{ \"frequency\": 1e400 } ] } ] }", "1e400",
       "clips[0].layers[0].frequency", "the number is out of range"},
      {"number too large for a float", head + "{ \"frequency\": 1e39 } ] } ] }", "\"frequency\"",
       "clips[0].layers[0].frequency", "1e+39 is out of range for a float"},
      {"seed beyond 32 bits", head + "{ \"seed\": 4294967296 } ] } ] }", "\"seed\"",
       "clips[0].layers[0].seed", "4294967296 is out of range (0..4294967295)"},
      {"negative seed", head + "{ \"seed\": -1 } ] } ] }", "\"seed\"", "clips[0].layers[0].seed",
       "-1 is out of range"},
      {"gain written as text", head + "{ \"gain\": \"loud\" } ] } ] }", "\"gain\"", "clips[0].layers[0].gain",
       "expected a number, found a string"},
      {"note written as text", head + "{ \"notes\": [0, \"C\"] } ] } ] }", "\"C\"",
       "clips[0].layers[0].notes[1]", "must be a list of semitones"},
      {"typo in an envelope", head + "{ \"envelope\": { \"atack\": 0.1 } } ] } ] }", "\"atack\"",
       "clips[0].layers[0].envelope.atack", "unknown field"},
      {"name written as a number", "{ \"clips\": [\n  { \"name\": 3, \"file\": \"a.wav\" } ] }", "\"name\"",
       "clips[0].name", "expected a string, found an integer"},
      {"no list of clips", "{\n  \"clip\": [] }", "\"clip\"", "clip", "unknown field"},
      {"no list of clips", "{\n  \"clip\": [] }", "{", "clips", "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("sounds.json", c.text);
    auto loaded = dw::AudioClipLibrary::LoadManifest(Path("sounds.json"));
    // Each case overwrites the same manifest file, and a failed load stops the test at once,
    // before error() is read from a result that has none.
    ASSERT_FALSE(loaded);
    std::string expect =
        fmt::format("sounds.json:{}: {}: {}", dwtest::LineColumn(c.text, c.snippet), c.field, c.message);
    EXPECT_NE(loaded.error().find(expect), std::string::npos) << expect << "\n" << loaded.error();
  }
  // Checked once after all the cases: if any of them had added its clip, the library would not be
  // empty.
  EXPECT_EQ(dw::AudioClipLibrary::size(), 0u);
}

TEST_F(ClipFilesTest, SceneFieldsNameClips) {
  dw::AudioClipLibrary::Add(dwtest::MakeBeep("Door"));
  using Field = dw::AssetField<dw::AudioClipRef>;
  dw::AudioClipRef ref;
  std::string error;
  ASSERT_TRUE(Field::FromName("Door", ref, error));
  EXPECT_EQ(ref, dw::AudioClipLibrary::Find("Door"));
  // Turning the reference back into a name gives the text that was read, so a scene field survives
  // a round trip.
  EXPECT_EQ(Field::ToName(ref), "Door");
  EXPECT_FALSE(Field::FromName("door", ref, error)) << "names are case-sensitive";
  EXPECT_EQ(error, "no audio clip named door");
  ASSERT_TRUE(Field::FromName("", ref, error));
  EXPECT_FALSE(ref);
  EXPECT_EQ(Field::ToName(ref), "");
  // Checked when compiling: scene fields of this type count as asset fields.
  static_assert(dw::IsAssetField<dw::AudioClipRef>);
}

// The clips the game plays by name, and how they must behave.
TEST_F(ClipFilesTest, TheGamesSoundContentIsComplete) {
  // This test loads the game's real content folder, set by the build, and not files from the
  // temporary folder.
  auto loaded = dw::LoadAudioContent(DW_CONTENT_DIR);
  ASSERT_TRUE(loaded) << loaded.error();
  // Names are matched exactly and with case, so an odd spelling such as "MoveEvelator" has to be
  // the same here and in the content.
  const char* oneShots[] = {"CollectItem",    "OpenRoad",       "LoseScreen",
                            "WinScreen",      "CollectKey",     "MoveEvelator",
                            "Jump",           "BrokenGlass",    "PickKey",
                            "OpenDoorKey",    "OpenDoorNotKey", "NotOpenDoorKey",
                            "OpenDoor",       "BreakGlass",     "DropItem",
                            "ScannerShort",   "ScannerLong",    "JellyfishOpenEyes",
                            "JellyfishTalk",  "PropImpact",     "CorrectCheckLamp",
                            "WrongCheckLamp", "LightOn",        "ScareQuillop",
                            "PressPassword",  "RocketLaunch",   "ExplosionRocket",
                            "MorvikVoice",    "KnockDoor",      "HelloPesko",
                            "Trolley",        "JellyfishTalk2", "BossStep1",
                            "BossStep2",      "Click"};
  // Loops and music beds are played with the loop flag; they must be long enough not to drone.
  const char* loops[] = {"Step", "WinBlow", "BGMBossMap2", "BGMMenu", "BGMIngame"};
  for (const char* name : oneShots) {
    SCOPED_TRACE(name);
    auto clip = dw::AudioClipLibrary::Find(name);
    ASSERT_TRUE(clip);
    // The loudness floor catches clips that exist but are silent, and the upper limit of 6 s keeps
    // one-shots short.
    EXPECT_GT(clip->rms(), 0.005f);
    EXPECT_LT(clip->length(), 6.0);
  }
  for (const char* name : loops) {
    SCOPED_TRACE(name);
    auto clip = dw::AudioClipLibrary::Find(name);
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->rms(), 0.005f);
    EXPECT_GE(clip->length(), 0.4);
  }
  // The three music beds must pass a stricter limit than the 0.4 s for loops in general. Find is
  // used without a null check here because the loop above has already ended the test if one of
  // them is missing.
  for (const char* music : {"BGMBossMap2", "BGMMenu", "BGMIngame"})
    EXPECT_GE(dw::AudioClipLibrary::Find(music)->length(), 8.0) << music;

  // These names must each have a clip of their own in the content. The checks below ask for twice
  // the loudness floor of the other sounds and for more than 0.3 s, so that a voice line is
  // neither faint nor a mere blip.
  const char* voices[] = {"voiceCharacter1", "voiceCharacter2",  "voiceCharacter3",  "voiceCharacter4",
                          "voiceCharacter5", "voiceCharacter6",  "voiceCharacter7",  "voiceCharacter8",
                          "voiceCharacter9", "voiceCharacter10", "voiceCharacter11", "voiceCharacter12",
                          "map1VoiceC1",     "map1VoiceC2",      "map1VoiceC3",      "map1VoiceC4",
                          "map1VoiceC5",     "map1VoiceC6",      "map1VoiceC7",      "map1VoiceC8",
                          "map1VoiceC9",     "map1VoiceC10",     "map1VoiceC11",     "map1VoiceC12",
                          "map1VoiceC13",    "map1VoiceC14",     "map1VoiceC15"};
  for (const char* name : voices) {
    SCOPED_TRACE(name);
    auto clip = dw::AudioClipLibrary::Find(name);
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 0.3);
    EXPECT_GT(clip->rms(), 0.01f);
  }
}

}  // namespace
