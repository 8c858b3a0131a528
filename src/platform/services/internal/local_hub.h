#pragma once
// LocalHub: what the local services share. Work that waits for a simulated latency runs on the
// main thread when its time has come (in real time: the frame time headless), and everything the
// game hears goes through the engine's main-thread queue. Work still queued when the services are
// gone is dropped. The hub keeps the delivered work itself and posts the engine a small entry per
// delivery that runs the oldest one, so a delivery allocates nothing once the queues have grown.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/services/ad_card.h"
#include "platform/services/service_settings.h"

namespace dw {

class Engine;

class LocalHub {
 public:
  LocalHub(Engine& engine, const LocalServiceSettings& settings);
  ~LocalHub();
  LocalHub(const LocalHub&) = delete;
  LocalHub& operator=(const LocalHub&) = delete;

  /// Runs `work` on the main thread in the first frame at least `seconds` of real time after
  /// the start of this frame (at the earliest in this frame's advance step).
  void After(double seconds, std::function<void()> work);
  /// Hands `work` to the game through the main-thread queue (next frame, in order). Work that
  /// captures no more than a pointer and two ints fits std::function's own storage and so costs
  /// no allocation.
  void Deliver(std::function<void()> work);
  /// Runs the work whose time has come; called once per frame.
  void Advance();
  /// Forgets everything waiting.
  void Clear();

  /// Real time at the start of this frame.
  double now() const;
  bool online() const { return !offline_; }
  void SetOffline(bool offline) { offline_ = offline; }
  Engine& engine() { return engine_; }
  Random& random() { return random_; }
  AdView* adView() const { return adView_; }
  void SetAdView(AdView* view) { adView_ = view; }
  /// Puts up a card (a root object that survives scene changes).
  AdCard* OpenCard(AdCardKind kind, double length, std::string advertiser, AdCard::Hooks hooks);
  /// The card on screen (of either ad service), or null.
  AdCard* cardOnScreen() const;

 private:
  struct Timed {
    double due;
    unsigned long long order;
    std::function<void()> work;
  };
  /// Runs the oldest delivered work (one engine queue entry per delivery keeps them in step).
  void RunDelivered();
  /// The live hub of `serial`, or null once it is gone.
  static LocalHub* Live(unsigned long long serial);

  Engine& engine_;
  unsigned long long serial_;
  std::vector<Timed> timed_, dueScratch_;
  // Delivered work not run yet: from deliveredHead_ on, oldest first.
  std::vector<std::function<void()>> delivered_;
  size_t deliveredHead_ = 0;
  unsigned long long nextOrder_ = 0;
  bool offline_ = false;
  Random random_;
  AdView* adView_ = nullptr;
  Ref<AdCard> card_;
};

}  // namespace dw
