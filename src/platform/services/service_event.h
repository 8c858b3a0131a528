#pragma once
// ServiceEvent: an event of an outside service that game code subscribes to. The services raise
// their events on the main thread only (through the engine's main-thread queue), so handlers may
// touch scene objects.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace dw {

template <class... Args>
class ServiceEvent {
 public:
  using Handler = std::function<void(Args...)>;

  /// Adds a handler; returns a token for Remove. Handlers run in the order they were added.
  int Add(Handler handler) {
    auto slot = std::make_shared<Slot>();
    slot->token = ++lastToken_;
    slot->handler = std::move(handler);
    slots_.push_back(std::move(slot));
    return lastToken_;
  }
  /// Removes the handler of `token` at once (also while the event is being raised).
  void Remove(int token) {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i]->token == token) {
        slots_[i]->removed = true;
        slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  /// Removes every handler.
  void Clear() {
    for (auto& s : slots_) s->removed = true;
    slots_.clear();
  }
  bool empty() const { return slots_.empty(); }

  /// Calls every handler; a handler added while raising first hears the next raise.
  void Raise(const Args&... args) const {
    if (slots_.empty()) return;
    std::vector<std::shared_ptr<Slot>> snapshot = slots_;
    for (const auto& s : snapshot)
      if (!s->removed && s->handler) s->handler(args...);
  }

 private:
  struct Slot {
    int token = 0;
    bool removed = false;
    Handler handler;
  };
  std::vector<std::shared_ptr<Slot>> slots_;
  int lastToken_ = 0;
};

}  // namespace dw
