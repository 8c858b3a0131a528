#pragma once
// BoundedInputArchive: reads what cereal's portable binary output archive wrote, from bytes in
// memory, and refuses (by throwing cereal::Exception) anything a damaged or hostile file could use
// to exhaust the machine:
// - every read stays inside the bytes;
// - a container may not claim more elements than bytes remain, and all containers together may
//   not claim more elements than the payload has bytes (each element of a sound file takes at
//   least one byte of its own), so no length in the file can make a large allocation;
// - values may nest only so deep, so a recursive record cannot overflow the stack.
// Records whose containers hold empty types are beyond these rules and are refused too.

#include <cereal/archives/portable_binary.hpp>
#include <cereal/cereal.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

namespace dw {

class BoundedInputArchive : public cereal::InputArchive<BoundedInputArchive, cereal::AllowEmptyClassElision> {
 public:
  /// Reads from `bytes` (kept, not copied); values may nest `maxDepth` levels.
  BoundedInputArchive(std::string_view bytes, int maxDepth)
      : cereal::InputArchive<BoundedInputArchive, cereal::AllowEmptyClassElision>(this),
        bytes_(bytes),
        maxDepth_(maxDepth),
        claimBudget_(bytes.size()) {
    uint8_t streamLittleEndian = 0;
    LoadBytes(&streamLittleEndian, 1, 1);
    if (streamLittleEndian > 1) throw cereal::Exception("bad byte order mark");
    swap_ = (streamLittleEndian == 1) != (std::endian::native == std::endian::little);
  }

  /// Copies `size` bytes out, swapping each element of `elementSize` bytes to our byte order.
  void LoadBytes(void* out, size_t size, size_t elementSize) {
    if (size > bytes_.size() - pos_) throw cereal::Exception("the data ends early");
    std::memcpy(out, bytes_.data() + pos_, size);
    pos_ += size;
    if (swap_ && elementSize > 1) {
      auto* p = static_cast<unsigned char*>(out);
      for (size_t i = 0; i + elementSize <= size; i += elementSize)
        for (size_t a = 0, b = elementSize - 1; a < b; ++a, --b) std::swap(p[i + a], p[i + b]);
    }
  }

  /// Accepts a container length read from the data, or throws.
  void ClaimElements(uint64_t count) {
    if (count > bytes_.size() - pos_ || count > claimBudget_)
      throw cereal::Exception("a length is larger than the data");
    claimBudget_ -= count;
  }

  void Enter() {
    if (++depth_ > maxDepth_) throw cereal::Exception("values nest too deeply");
  }
  void Leave() { --depth_; }

  /// Bytes not read yet.
  size_t remaining() const { return bytes_.size() - pos_; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
  int depth_ = 0;
  int maxDepth_;
  uint64_t claimBudget_;
  bool swap_ = false;
};

// cereal finds these through the archive's namespace.

template <class T>
void prologue(BoundedInputArchive& ar, const T&) {
  ar.Enter();
}
template <class T>
void epilogue(BoundedInputArchive& ar, const T&) {
  ar.Leave();
}

template <class T>
std::enable_if_t<std::is_arithmetic_v<T>> CEREAL_LOAD_FUNCTION_NAME(BoundedInputArchive& ar, T& t) {
  static_assert(!std::is_floating_point_v<T> || std::numeric_limits<T>::is_iec559);
  if constexpr (std::is_same_v<T, bool>) {
    uint8_t byte = 0;
    ar.LoadBytes(&byte, 1, 1);
    if (byte > 1) throw cereal::Exception("a truth value is neither 0 nor 1");
    t = byte != 0;
  } else {
    ar.LoadBytes(std::addressof(t), sizeof(T), sizeof(T));
  }
}

template <class T>
void CEREAL_SERIALIZE_FUNCTION_NAME(BoundedInputArchive& ar, cereal::NameValuePair<T>& t) {
  ar(t.value);
}

template <class T>
void CEREAL_SERIALIZE_FUNCTION_NAME(BoundedInputArchive& ar, cereal::SizeTag<T>& t) {
  uint64_t count = 0;
  ar.LoadBytes(&count, sizeof count, sizeof count);
  ar.ClaimElements(count);
  t.size = static_cast<cereal::size_type>(count);
}

template <class T>
void CEREAL_LOAD_FUNCTION_NAME(BoundedInputArchive& ar, cereal::BinaryData<T>& bd) {
  using Element = std::remove_pointer_t<T>;
  static_assert(!std::is_floating_point_v<Element> || std::numeric_limits<Element>::is_iec559);
  ar.LoadBytes(bd.data, static_cast<size_t>(bd.size), sizeof(Element));
}

}  // namespace dw

namespace cereal::traits::detail {
template <>
struct get_output_from_input<dw::BoundedInputArchive> {
  using type = cereal::PortableBinaryOutputArchive;
};
}  // namespace cereal::traits::detail
