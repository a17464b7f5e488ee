#pragma once

// Turns a body's success value into the call's reply: its JSON text, written once, each record
// with its keys in the order its type declares them.

#include "support/json_record.h"
#include "support/json_text.h"
#include "support/result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qm {

inline void write_reply(json::JsonWriter& w, const Unit&) { w.null(); }
inline void write_reply(json::JsonWriter& w, std::nullptr_t) { w.null(); }
inline void write_reply(json::JsonWriter& w, bool value) { w.boolean(value); }
inline void write_reply(json::JsonWriter& w, const std::string& value) { w.string(value); }
void write_reply(json::JsonWriter& w, const char* value) = delete;  // would be a bool

template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) void write_reply(json::JsonWriter& w, I count) {
  if constexpr (std::is_signed_v<I>)
    w.integer(count);
  else
    w.unsigned_integer(count);
}

template <class T>
requires json::HasRecord<T>
void write_reply(json::JsonWriter& w, const T& record) { json::write_value(w, record); }

// A value that writes itself (a listing read from rows, written straight from them).
template <class T>
requires requires(const T& value, json::JsonWriter& w) { value.write(w); }
void write_reply(json::JsonWriter& w, const T& value) { value.write(w); }

template <class T>
void write_reply(json::JsonWriter& w, const std::optional<T>& value) {
  if (value)
    write_reply(w, *value);
  else
    w.null();
}

template <class T>
void write_reply(json::JsonWriter& w, const std::vector<T>& list) {
  json::write_array(w, list.size(), [&](std::size_t i) { write_reply(w, list[i]); });
}

template <class T>
json::Text reply_value(const T& value) {
  json::JsonWriter w;
  write_reply(w, value);
  return json::Text{std::move(w).take()};
}

template <class T>
Result<json::Text> reply_of(Result<T> result) {
  if (!result) return std::move(result).take_error();
  return reply_value(result.value());
}

}  // namespace qm
