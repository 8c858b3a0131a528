#include "platform/services/internal/local_hub.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace dw {
namespace {
// Every hub alive on the main thread; queue entries find their hub here by serial number.
std::vector<LocalHub*>& LiveHubs() {
  static std::vector<LocalHub*> hubs;
  return hubs;
}
unsigned long long lastSerial = 0;
}  // namespace

LocalHub::LocalHub(Engine& engine, const LocalServiceSettings& settings)
    : engine_(engine), serial_(++lastSerial), offline_(settings.offline), random_(settings.ads.seed) {
  LiveHubs().push_back(this);
}

LocalHub::~LocalHub() { std::erase(LiveHubs(), this); }

LocalHub* LocalHub::Live(unsigned long long serial) {
  for (LocalHub* hub : LiveHubs())
    if (hub->serial_ == serial) return hub;
  return nullptr;
}

double LocalHub::now() const { return Time::unscaledTime; }

void LocalHub::After(double seconds, std::function<void()> work) {
  timed_.push_back({now() + std::max(0.0, seconds), nextOrder_++, std::move(work)});
}

void LocalHub::Deliver(std::function<void()> work) {
  delivered_.push_back(std::move(work));
  engine_.Post([serial = serial_] {
    if (LocalHub* hub = Live(serial)) hub->RunDelivered();
  });
}

void LocalHub::RunDelivered() {
  if (deliveredHead_ >= delivered_.size()) return;
  std::function<void()> work = std::move(delivered_[deliveredHead_++]);
  // The list empties most frames; when work keeps delivering more, the run part is dropped
  // once it is the larger half, so the list stays as long as the work waiting.
  if (deliveredHead_ == delivered_.size()) {
    delivered_.clear();
    deliveredHead_ = 0;
  } else if (deliveredHead_ >= 32 && deliveredHead_ * 2 >= delivered_.size()) {
    delivered_.erase(delivered_.begin(), delivered_.begin() + static_cast<std::ptrdiff_t>(deliveredHead_));
    deliveredHead_ = 0;
  }
  work();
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
