#pragma once
// Keyboard keys by the names scenario scripts and key bindings use ("W", "Space", "Left").

#include <cstdint>
#include <string_view>

namespace dw {

// clang-format off
#define DW_KEYS(X)                                                                                 \
  X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P) X(Q) X(R) X(S)   \
  X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                                                               \
  X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8)        \
  X(Alpha9) X(Space) X(Enter) X(Escape) X(Tab) X(Backspace) X(Left) X(Right) X(Up) X(Down)         \
  X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt)                 \
  X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)

enum class Key : uint8_t {
#define DW_KEY_ENUM(k) k,
  DW_KEYS(DW_KEY_ENUM)
#undef DW_KEY_ENUM
  Count
};
// clang-format on

/// The key written `name` (case does not matter; digits may be written "1" for Alpha1).
/// False when there is no such key.
bool KeyFromName(std::string_view name, Key& out);
/// The name of a key ("Space").
std::string_view KeyName(Key key);

}  // namespace dw
