#pragma once
// ServiceEvent: an event of an outside service that game code subscribes to. The services raise
// their events on the main thread only (through the engine's main-thread queue), so handlers may
// touch scene objects.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace dw {

template <class... Args>
class ServiceEvent {
 public:
  using Handler = std::function<void(const Args&...)>;

  /// Adds a handler; returns a token for Remove. Handlers run in the order they were added.
  int Add(Handler handler) {
    auto slot = std::make_unique<Slot>();
    slot->token = ++lastToken_;
    slot->handler = std::move(handler);
    slots_.push_back(std::move(slot));
    return lastToken_;
  }
  /// Removes the handler of `token` at once (also while the event is being raised).
  void Remove(int token) {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i]->token == token && !slots_[i]->removed) {
        slots_[i]->removed = true;
        if (raising_ == 0) slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  /// Removes every handler.
  void Clear() {
    for (auto& s : slots_) s->removed = true;
    if (raising_ == 0) slots_.clear();
  }
  bool empty() const {
    for (const auto& s : slots_)
      if (!s->removed) return false;
    return true;
  }

  /// Calls every handler; a handler added while raising first hears the next raise.
  void Raise(const Args&... args) const {
    // Handlers removed while raising stay in the list (skipped) until the outermost raise ends,
    // so a handler that removes itself is not destroyed while it runs.
    const size_t count = slots_.size();
    ++raising_;
    for (size_t i = 0; i < count; ++i) {
      Slot* s = slots_[i].get();
      if (!s->removed && s->handler) s->handler(args...);
    }
    if (--raising_ == 0) std::erase_if(slots_, [](const std::unique_ptr<Slot>& s) { return s->removed; });
  }

 private:
  struct Slot {
    int token = 0;
    bool removed = false;
    Handler handler;
  };
  // Mutable so that a raise, which changes no handler, can drop the ones removed meanwhile.
  mutable std::vector<std::unique_ptr<Slot>> slots_;
  mutable int raising_ = 0;
  int lastToken_ = 0;
};

}  // namespace dw
