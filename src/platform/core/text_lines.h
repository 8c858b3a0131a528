#pragma once
// TextLines: an append-only list of text lines kept end to end in one character buffer, so
// keeping a line costs no allocation once the buffer has grown to what the lines need (it grows
// by doubling). Lines read as string views, valid until the next append or clear.

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

class TextLines {
 public:
  /// Walks the lines in order; reads each as a string view.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    Iterator() = default;
    Iterator(const TextLines* lines, size_t index) : lines_(lines), index_(index) {}
    std::string_view operator*() const { return (*lines_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    const TextLines* lines_ = nullptr;
    size_t index_ = 0;
  };
  using iterator = Iterator;
  using const_iterator = Iterator;
  using value_type = std::string_view;

  /// Number of lines.
  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  /// Line `i` (0 is the oldest); `i` must be below size().
  std::string_view operator[](size_t i) const {
    size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
  }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, ends_.size()}; }

  /// Appends one line (its text is copied).
  void push_back(std::string_view line);
  /// Forgets every line and keeps the buffer for the next ones.
  void clear();
  /// Makes room for `lines` lines of `chars` characters in all.
  void reserve(size_t lines, size_t chars);

  /// The same lines, in the same order.
  friend bool operator==(const TextLines& a, const std::vector<std::string>& b);

 private:
  std::string text_;
  std::vector<size_t> ends_;  // where each line ends in text_
};

}  // namespace dw
