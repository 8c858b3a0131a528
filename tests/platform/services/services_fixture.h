#pragma once
// ServicesTest: a fresh engine with the local services installed on a temporary content and
// data folder, and a record of what the game heard from them (with the frame and the thread).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "platform/core/time.h"
#include "platform/services/local_services.h"
#include "temp_folder.h"

namespace dwtest {

class ServicesFolder {
 public:
  ServicesFolder() {
    std::filesystem::create_directories(content());
    std::filesystem::create_directories(data());
  }
  std::filesystem::path content() const { return root_ / "content"; }
  std::filesystem::path data() const { return root_ / "data"; }
  const std::filesystem::path& root() const { return root_.path(); }

 private:
  TempFolder root_{"dw-services"};
};

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

/// Settings with short latencies so flows take a few frames.
inline dw::LocalServiceSettings QuickSettings() {
  dw::LocalServiceSettings s;
  s.ads.initLatency = 0.1;
  s.ads.loadLatency = 0.5;
  s.ads.rewardedLength = 2.0;
  s.ads.interstitialLength = 1.0;
  s.appOpenAds.loadLatency = 0.5;
  s.appOpenAds.length = 1.0;
  s.analytics.dependencyCheckLatency = 0.1;
  s.remoteConfig.fetchLatency = 0.5;
  s.attribution.latency = 0.2;
  s.social.initLatency = 0.1;
  return s;
}

/// One thing the game heard: its name, the frame it arrived in and whether on the main thread.
struct Heard {
  std::string what;
  long long frame;
  bool mainThread;
};

class ServicesTest : public EngineTest {
 protected:
  /// Installs the local services (call once per test, before stepping).
  dw::LocalServices& Install(dw::LocalServiceSettings settings = QuickSettings(), dw::ServiceKeys keys = {}) {
    services_ = &dw::InstallLocalServices(engine(), std::move(settings), std::move(keys), folder.content(),
                                          folder.data());
    return *services_;
  }
  dw::LocalServices& services() { return *services_; }

  /// Records `what` as heard now.
  void Hear(std::string what) {
    heard.push_back({std::move(what), dw::Time::frameCount, std::this_thread::get_id() == mainThread_});
  }
  /// The names heard, in order.
  std::vector<std::string> HeardNames() const {
    std::vector<std::string> names;
    for (const auto& h : heard) names.push_back(h.what);
    return names;
  }
  /// The first record of `what`, or null.
  const Heard* Find(const std::string& what) const {
    for (const auto& h : heard)
      if (h.what == what) return &h;
    return nullptr;
  }

  ServicesFolder folder;
  std::vector<Heard> heard;

 private:
  dw::LocalServices* services_ = nullptr;
  std::thread::id mainThread_ = std::this_thread::get_id();
};

}  // namespace dwtest
