#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace qm {

// The error side of a Result, wrapped so that a Result<std::string> can tell its value from its
// error text.
template <class E>
struct Failure {
  E error;
};

// A plain error text, shown to users and peers as it is: the error of most operations.
using Error = Failure<std::string>;

inline Error err(std::string text) { return Error{std::move(text)}; }

// A value or an error. Errors cross module borders only as this, never as exceptions.
template <class T, class E = std::string>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}   // NOLINT: implicit by design
  Result(Failure<E> e) : v_(std::in_place_index<1>, std::move(e)) {}  // NOLINT: implicit by design
  // An error of its own type (a coded error, a tool result) converts as it is; a text needs err().
  template <class U = E>
  requires(!std::is_same_v<U, std::string>) Result(E e)
      : v_(std::in_place_index<1>, Failure<E>{std::move(e)}) {}  // NOLINT: implicit by design

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const E& error() const& { return std::get<1>(v_).error; }
  E&& error() && { return std::move(std::get<1>(v_).error); }
  Failure<E> take_error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Failure<E>> v_;
};

// For operations that give nothing back but may fail.
struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace qm
