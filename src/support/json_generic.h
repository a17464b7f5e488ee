#pragma once

// Records to and from parsed generic JSON values, for the callers that hold one (page calls,
// events, API answers).

#include "support/json_record.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace qm::json {

// A generic value's compact text (its object keys ascending); bytes that are not UTF-8 become
// U+FFFD instead of throwing.
inline Text generic_text(const nlohmann::json& value) {
  return Text{value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

// Reads one value of type T from an already parsed value (keys are unique there); the error
// text has no position.
template <class T>
Result<T> read_value(const nlohmann::json& value) {
  const std::string text = generic_text(value).value;
  T out{};
  if (auto failure = read_text_into(std::string_view(text), out)) return err(failure->text);
  return out;
}

// The value as a generic JSON value (its object keys then sort ascending).
template <class T>
nlohmann::json to_generic(const T& value) {
  return nlohmann::json::parse(write_text(value), nullptr, false);
}

}  // namespace qm::json
