// Clips made on demand: nothing is made when a manifest is read, a clip asked to play before
// it is made sounds from the frame it is ready (and the trace says so), loading every clip of
// the game many times in parallel always succeeds, and the clip cache is used when sound and
// made again when it is missing, stale or damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <latch>
#include <mutex>
#include <thread>

#include "audio_test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<int16_t> Copy(std::span<const int16_t> s) { return {s.begin(), s.end()}; }

// A clip whose maker waits until the test opens the gate.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  int made = 0;
  void Open() {
    std::lock_guard lock(m);
    open = true;
    cv.notify_all();
  }
  std::shared_ptr<const dw::AudioClip> Clip(const std::string& name) {
    return std::make_shared<dw::AudioClip>(name, [this, name]() -> dw::Result<dw::ClipSamples> {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return open; });
      ++made;
      dw::ClipSamples s;
      s.owned = Copy(dwtest::MakeBeep(name)->samples());
      s.count = s.owned.size();
      return s;
    });
  }
};

using ClipOnDemandTest = dwtest::AudioTest;

TEST_F(ClipOnDemandTest, AClipAskedToPlayBeforeItIsMadeSoundsWhenReady) {
  CaptureTrace("audio");
  Gate gate;
  dw::AudioSource* s = MakeSource();
  s->clip = gate.Clip("Slow");
  ASSERT_FALSE(s->clip->ready());
  s->Play();
  EXPECT_TRUE(s->isPlaying()) << "a waiting source counts as playing";
  EXPECT_EQ(TakeAudioTrace(),
            (std::vector<std::string>{"play Slow on Speaker",
                                      "Slow is not made yet; it sounds on Speaker when ready"}));
  Step(5);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f) << "the clock waits with the clip";
  s->volume = 0.5f;  // changes while waiting reach the voice when it starts
  Step();
  EXPECT_TRUE(TakeAudioTrace().empty());

  gate.Open();
  s->clip->Wait();
  Step();
  EXPECT_EQ(TakeAudioTrace(), std::vector<std::string>{"Slow is ready: sounding on Speaker"});
  EXPECT_EQ(s->time(), 0.0f) << "it starts at its beginning in the frame it is ready";
  Step(6);
  EXPECT_NEAR(s->time(), 6 * dwtest::kFrame60, 1e-4);
  StepSeconds(0.6);
  EXPECT_FALSE(s->isPlaying()) << "the half-second clip ended";
  EXPECT_EQ(gate.made, 1);
}

TEST_F(ClipOnDemandTest, AWaitingClipCanBeStoppedPausedOrReplaced) {
  Gate gate;
  dw::AudioSource* s = MakeSource();
  s->clip = gate.Clip("Slow");
  s->Play();
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  s->Pause();
  EXPECT_TRUE(s->isPaused());
  gate.Open();
  s->clip->Wait();
  Step(3);
  EXPECT_TRUE(s->isPaused()) << "made while paused: it stays held";
  EXPECT_EQ(s->time(), 0.0f);
  s->UnPause();
  Step(3);
  EXPECT_NEAR(s->time(), 3 * dwtest::kFrame60, 1e-4);
  EXPECT_EQ(gate.made, 1);
}

TEST_F(ClipOnDemandTest, ReadingAManifestMakesNothingAndANamedClipIsMadeOnAWorker) {
  dw::AudioClipLibrary::Clear();
  auto loaded = dw::LoadAudioContent(DW_CONTENT_DIR);
  ASSERT_TRUE(loaded) << loaded.error();
  for (const auto& name : dw::AudioClipLibrary::Names())
    EXPECT_FALSE(dw::AudioClipLibrary::Find(name)->ready()) << name;
  dw::AudioClipRef ref;
  std::string error;
  ASSERT_TRUE(dw::AssetField<dw::AudioClipRef>::FromName("voiceCharacter5", ref, error)) << error;
  for (int i = 0; i < 2000 && !ref->ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(ref->ready()) << "a scene naming the clip has a worker make it";
  EXPECT_GT(ref->length(), 0.3);
  EXPECT_FALSE(dw::AudioClipLibrary::Find("BGMMenu")->ready()) << "clips nobody named stay unmade";
}

// SDL's converter is not safe to set up from several threads: every file clip of the game
// (the voice lines need converting) loads 50 times, eight at a time, with the same samples.
TEST_F(ClipOnDemandTest, EveryClipLoads50TimesInParallel) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(DW_CONTENT_DIR) / "audio" / "voice"))
    files.push_back(entry.path());
  std::ranges::sort(files);
  ASSERT_FALSE(files.empty());
  constexpr int kRounds = 50;
  // SDL sets its converters up on the first conversion of the process, so the parallel loads
  // come first and the one-at-a-time loads they are compared with afterwards.
  std::vector<std::vector<std::vector<int16_t>>> got(files.size(),
                                                     std::vector<std::vector<int16_t>>(kRounds));
  std::atomic<size_t> next{0};
  std::mutex m;
  std::vector<std::string> failures;
  std::latch together(8);
  auto work = [&] {
    together.arrive_and_wait();
    for (size_t job; (job = next.fetch_add(1)) < files.size() * kRounds;) {
      size_t i = job % files.size();
      auto clip = dw::LoadAudioClipFile("Again", files[i].string());
      if (clip) got[i][job / files.size()] = Copy((*clip)->samples());
      std::lock_guard lock(m);
      if (!clip) failures.push_back(clip.error());
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) threads.emplace_back(work);
  for (auto& t : threads) t.join();
  ASSERT_TRUE(failures.empty()) << failures.size() << " failed, first: " << failures.front();
  for (size_t i = 0; i < files.size(); ++i) {
    auto clip = dw::LoadAudioClipFile("First", files[i].string());
    ASSERT_TRUE(clip) << clip.error();
    for (const auto& samples : got[i])
      ASSERT_TRUE(std::ranges::equal((*clip)->samples(), samples)) << files[i];
  }

  // Through the library: every clip of the game made on the workers and here at once (a few
  // rounds; rendering the music beds is slow in a debug build).
  for (int round = 0; round < 3; ++round) {
    dw::AudioClipLibrary::Clear();
    ASSERT_TRUE(dw::LoadAudioContent(DW_CONTENT_DIR));
    dw::AudioClipLibrary::MakeAll();
    for (const auto& name : dw::AudioClipLibrary::Names())
      ASSERT_EQ(dw::AudioClipLibrary::Find(name)->error(), "") << "round " << round << ": " << name;
  }
}

class ClipCacheTest : public ::testing::Test {
 protected:
  ClipCacheTest() {
    dir_ = fs::temp_directory_path() / ("dw_clip_cache_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "content");
    dw::AudioClipLibrary::Clear();
    dw::AudioClipLibrary::SetCacheFolder((dir_ / "cache").string());
  }
  ~ClipCacheTest() override {
    dw::AudioClipLibrary::SetCacheFolder("");
    dw::AudioClipLibrary::Clear();
    fs::remove_all(dir_);
  }

  void WriteManifest(float frequency) {
    std::ofstream(dir_ / "content" / "sounds.json")
        << R"({ "clips": [ { "name": "Zap", "duration": 0.3, "layers": [ { "wave": "saw", "frequency": )"
        << frequency << R"(, "lowpass": 2000 } ] } ] })";
  }
  /// Loads the manifest and makes its clip; returns its samples.
  std::vector<int16_t> Make() {
    dw::AudioClipLibrary::Clear();
    auto loaded = dw::AudioClipLibrary::LoadManifest((dir_ / "content" / "sounds.json").string());
    EXPECT_TRUE(loaded) << loaded.error();
    auto clip = dw::AudioClipLibrary::Find("Zap");
    EXPECT_EQ(clip->error(), "");
    return Copy(clip->samples());
  }
  std::vector<fs::path> CacheFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_ / "cache")) out.push_back(e.path());
    std::ranges::sort(out);
    return out;
  }

  fs::path dir_;
};

TEST_F(ClipCacheTest, MadeClipsAreKeptAndAMissingStaleOrDamagedFileIsMadeAgain) {
  WriteManifest(220);
  const std::vector<int16_t> made = Make();
  ASSERT_EQ(made.size(), 2u * static_cast<size_t>(0.3 * dw::kAudioSampleRate + 0.5));
  ASSERT_EQ(CacheFiles().size(), 1u);
  const fs::path file = CacheFiles()[0];
  const auto written = fs::last_write_time(file);
  EXPECT_EQ(Make(), made) << "read back from the cache";
  EXPECT_EQ(fs::last_write_time(file), written) << "a sound cache file is not written again";

  struct Damage {
    const char* what;
    std::function<void()> apply;
  };
  const Damage damages[] = {
      {"missing", [&] { fs::remove(file); }},
      {"cut short", [&] { fs::resize_file(file, fs::file_size(file) / 2); }},
      {"a sample changed",
       [&] {
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(fs::file_size(file) - 7));
         f.put('\x55');
       }},
      {"another file's header",
       [&] {
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(9);
         f.put('\x01');
       }},
      {"empty", [&] { std::ofstream(file, std::ios::trunc); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    d.apply();
    EXPECT_EQ(Make(), made);
    EXPECT_EQ(Make(), made) << "and the file made again is used";
    ASSERT_EQ(CacheFiles(), std::vector<fs::path>{file});
  }

  // An edited description is another key: it is made anew, not read from the old file.
  WriteManifest(330);
  EXPECT_NE(Make(), made);
  EXPECT_EQ(CacheFiles().size(), 2u);
}

}  // namespace
