/*
 * Carries either a value or an Error out of a call; callers test ok() before reading either side.
 */
#pragma once
// A small value-or-error result for the platform boundary (the toolchain's
// C++20 library has no std::expected yet).
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace cadre {

struct Error {
  std::string message;
};

template <class T>
class [[nodiscard]] Result {
 public:
  // Implicit, so a function can return a plain T or an Error directly.
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Throws std::bad_variant_access when an Error is held.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  // Success is the empty optional.
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Call only when ok() is false: unlike std::get, dereferencing an empty optional is undefined
  // behaviour.
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

}  // namespace cadre
