#include "platform/services/internal/local_hub.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace dw {

LocalHub::LocalHub(Engine& engine, const LocalServiceSettings& settings)
    : engine_(engine), offline_(settings.offline), random_(settings.ads.seed) {}

LocalHub::~LocalHub() = default;

double LocalHub::now() const { return Time::unscaledTime; }

void LocalHub::After(double seconds, std::function<void()> work) {
  timed_.push_back({now() + std::max(0.0, seconds), nextOrder_++, std::move(work)});
}

void LocalHub::Deliver(std::function<void()> work) {
  engine_.Post([alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
    if (!alive.expired()) work();
  });
}

void LocalHub::Advance() {
  // Work that schedules more work sees it run no earlier than the next frame's advance unless
  // its delay is zero; the loop keeps order by due time, then by the order of the requests.
  for (int round = 0; round < 16 && !timed_.empty(); ++round) {
    double t = now() + 1e-9;
    // The due work moves to the scratch list and the rest keeps its order, without the
    // temporary buffer a stable partition would take.
    dueScratch_.clear();
    size_t kept = 0;
    for (size_t i = 0; i < timed_.size(); ++i) {
      if (timed_[i].due > t) {
        if (kept != i) timed_[kept] = std::move(timed_[i]);
        ++kept;
      } else {
        dueScratch_.push_back(std::move(timed_[i]));
      }
    }
    if (dueScratch_.empty()) return;
    timed_.erase(timed_.begin() + static_cast<std::ptrdiff_t>(kept), timed_.end());
    std::sort(dueScratch_.begin(), dueScratch_.end(), [](const Timed& a, const Timed& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    std::vector<Timed> running;
    running.swap(dueScratch_);
    for (Timed& w : running) w.work();
    // The buffer goes back for the next round (unless the work advanced the hub itself).
    running.clear();
    if (dueScratch_.capacity() < running.capacity()) dueScratch_.swap(running);
  }
}

void LocalHub::Clear() { timed_.clear(); }

AdCard* LocalHub::OpenCard(AdCardKind kind, double length, std::string advertiser, AdCard::Hooks hooks) {
  SceneObject* object = engine_.CreateObject(AdCard::kObjectName);
  engine_.DontDestroyOnLoad(object);
  auto* card = object->AddComponent<AdCard>();
  card_ = card;
  card->Begin(kind, length, std::move(advertiser), std::move(hooks), adView_);
  return card;
}

AdCard* LocalHub::cardOnScreen() const {
  AdCard* card = card_;
  return card && card->state() != AdCardState::Closed ? card : nullptr;
}

}  // namespace dw
