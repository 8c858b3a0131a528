#pragma once
// Result<T>: the value of a fallible load, or a message saying what went wrong and where.

#include <optional>
#include <string>
#include <utility>

#include "platform/core/assert.h"

namespace dw {

/// The failure side of a Result: a human-readable message (for data, "file:line:column: ...").
struct Error {
  std::string message;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Error error) : error_(std::move(error.message)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  /// The value; asserts when the result holds an error.
  T& value() & {
    DW_ASSERT(ok(), "Result::value on an error");
    return *value_;
  }
  const T& value() const& {
    DW_ASSERT(ok(), "Result::value on an error");
    return *value_;
  }
  T&& value() && {
    DW_ASSERT(ok(), "Result::value on an error");
    return std::move(*value_);
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() { return value(); }
  /// The error message; empty when the result holds a value.
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

/// Result of an operation that yields nothing but may fail.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : failed_(true), error_(std::move(error.message)) {}
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  bool failed_ = false;
  std::string error_;
};

}  // namespace dw
