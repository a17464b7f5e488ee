#pragma once

#include <optional>
#include <utility>

namespace qm {

// A field of a partial update: absent keeps the stored value, cleared removes it, a value
// replaces it. Read from JSON as: key absent, null, a value.
template <class T>
class ThreeState {
 public:
  ThreeState() = default;
  static ThreeState absent() { return ThreeState(); }
  static ThreeState cleared() {
    ThreeState s;
    s.kind_ = Kind::Cleared;
    return s;
  }
  static ThreeState of(T value) {
    ThreeState s;
    s.kind_ = Kind::Value;
    s.value_ = std::move(value);
    return s;
  }

  bool is_absent() const { return kind_ == Kind::Absent; }
  bool is_cleared() const { return kind_ == Kind::Cleared; }
  bool has_value() const { return kind_ == Kind::Value; }
  const T& value() const { return *value_; }
  // What the field becomes, given what it holds now.
  std::optional<T> applied_to(std::optional<T> current) const {
    if (is_absent()) return current;
    if (is_cleared()) return std::nullopt;
    return value_;
  }

  friend bool operator==(const ThreeState&, const ThreeState&) = default;

 private:
  enum class Kind { Absent, Cleared, Value };
  Kind kind_ = Kind::Absent;
  std::optional<T> value_;
};

}  // namespace qm
