#pragma once

// Declaring a JSON record once gives its strict reader and its ordered writer:
//
//   const json::Record<Subtask>& json_record(const Subtask*) {   // in the type's namespace
//     static const json::Record<Subtask> record("Subtask", {
//         json::field("id", &Subtask::id),                 // plain type: required
//         json::field("note", &Subtask::note),             // std::optional / ThreeState: may be absent
//         json::field("state", &Subtask::state, [] { return std::string("focusing"); }),  // default
//     });
//     return record;
//   }
//   Result<Subtask> s = json::read_text<Subtask>(text);   // "... at line 1 column 5" on failure
//   std::string out = json::write_text(s.value());         // compact, declared key order
//
// Field types: std::string, bool, double, the integer types (range-checked), std::optional<U>,
// ThreeState<U>, std::vector<U>, and any record type with a json_record() of its own.
// Record headers include support/json_record_fwd.h; the bridge to parsed values is
// support/json_generic.h.

#include "support/json_reader.h"
#include "support/json_record_fwd.h"
#include "support/json_text.h"
#include "support/json_writer.h"
#include "support/result.h"
#include "support/three_state.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qm::json {

template <class T>
concept HasRecord = requires {
  json_record(static_cast<const T*>(nullptr));
};

template <>
struct Codec<std::string> {
  static std::string expected() { return "a string"; }
  static bool read(JsonCursor& c, std::string& out) { return c.read_string(out, expected()); }
  static void write(JsonWriter& w, const std::string& v) { w.string(v); }
};

template <>
struct Codec<bool> {
  static std::string expected() { return "a boolean"; }
  static bool read(JsonCursor& c, bool& out) { return c.read_bool(out, expected()); }
  static void write(JsonWriter& w, bool v) { w.boolean(v); }
};

template <>
struct Codec<double> {
  static std::string expected() { return "f64"; }
  static bool read(JsonCursor& c, double& out) { return c.read_double(out, expected()); }
  static void write(JsonWriter& w, double v) { w.floating(v); }
};

template <class I>
constexpr const char* integer_type_name() {
  if constexpr (std::is_same_v<I, std::int64_t>)
    return "i64";
  else if constexpr (std::is_same_v<I, std::int32_t>)
    return "i32";
  else if constexpr (std::is_same_v<I, std::int16_t>)
    return "i16";
  else if constexpr (std::is_same_v<I, std::int8_t>)
    return "i8";
  else if constexpr (std::is_same_v<I, std::uint64_t>)
    return "u64";
  else if constexpr (std::is_same_v<I, std::uint32_t>)
    return "u32";
  else if constexpr (std::is_same_v<I, std::uint16_t>)
    return "u16";
  else
    return "u8";
}

template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) struct Codec<I> {
  static std::string expected() { return integer_type_name<I>(); }
  static bool read(JsonCursor& c, I& out) {
    if constexpr (std::is_signed_v<I>) {
      std::int64_t v = 0;
      if (!c.read_integer(v, std::numeric_limits<I>::min(), std::numeric_limits<I>::max(), expected()))
        return false;
      out = static_cast<I>(v);
    } else {
      std::uint64_t v = 0;
      if (!c.read_unsigned(v, std::numeric_limits<I>::max(), expected())) return false;
      out = static_cast<I>(v);
    }
    return true;
  }
  static void write(JsonWriter& w, I v) {
    if constexpr (std::is_signed_v<I>)
      w.integer(v);
    else
      w.unsigned_integer(v);
  }
};

template <class U>
struct Codec<std::optional<U>> {
  static std::string expected() { return Codec<U>::expected(); }
  static bool read(JsonCursor& c, std::optional<U>& out) {
    bool was_null = false;
    if (!c.read_null_if_present(was_null)) return false;
    if (was_null) {
      out.reset();
      return true;
    }
    U value{};
    if (!Codec<U>::read(c, value)) return false;
    out = std::move(value);
    return true;
  }
  static void write(JsonWriter& w, const std::optional<U>& v) {
    if (v)
      Codec<U>::write(w, *v);
    else
      w.null();
  }
};

template <class U>
struct Codec<ThreeState<U>> {
  static std::string expected() { return Codec<U>::expected(); }
  static bool read(JsonCursor& c, ThreeState<U>& out) {
    bool was_null = false;
    if (!c.read_null_if_present(was_null)) return false;
    if (was_null) {
      out = ThreeState<U>::cleared();
      return true;
    }
    U value{};
    if (!Codec<U>::read(c, value)) return false;
    out = ThreeState<U>::of(std::move(value));
    return true;
  }
  static void write(JsonWriter& w, const ThreeState<U>& v) {
    if (v.has_value())
      Codec<U>::write(w, v.value());
    else
      w.null();
  }
};

// Reads a list, handing each element to `take` as it is read.
template <class U, class Take>
bool read_elements(JsonCursor& c, Take&& take) {
  if (!c.begin_array("a sequence")) return false;
  bool more = false;
  while (c.next_element(more) && more) {
    U value{};
    if (!Codec<U>::read(c, value)) return false;
    take(std::move(value));
  }
  return !c.failed();
}

template <class U>
struct Codec<std::vector<U>> {
  static std::string expected() { return "a sequence"; }
  static bool read(JsonCursor& c, std::vector<U>& out) {
    out.clear();
    return read_elements<U>(c, [&](U&& value) { out.push_back(std::move(value)); });
  }
  static void write(JsonWriter& w, const std::vector<U>& v) {
    w.begin_array();
    for (const auto& item : v) Codec<U>::write(w, item);
    w.end_array();
  }
};

// A list that reading hands over element by element instead of keeping (a file of any size read
// in one pass). Written, it is an empty list: it is for reading only.
template <class U>
struct Streamed {
  std::function<void(U&&)> take;
};

template <class U>
struct Codec<Streamed<U>> {
  static std::string expected() { return Codec<std::vector<U>>::expected(); }
  static bool read(JsonCursor& c, Streamed<U>& out) { return read_elements<U>(c, out.take); }
  static void write(JsonWriter& w, const Streamed<U>&) {
    w.begin_array();
    w.end_array();
  }
};

// What reading does with a field whose key is absent.
enum class WhenAbsent {
  Required,  // refuses with "missing field `k`"
  NoValue,   // the field stays empty (optional, or a three-state "absent")
  Default,   // the field takes its default; also where a record's array form ends early
};

template <class T>
struct Field {
  std::string_view key;
  WhenAbsent when_absent;
  std::function<bool(JsonCursor&, T&)> read;
  std::function<void(T&)> fill_absent;
  std::function<void(JsonWriter&, const T&)> write;
};

template <class M>
constexpr bool may_be_absent = false;
template <class U>
constexpr bool may_be_absent<std::optional<U>> = true;
template <class U>
constexpr bool may_be_absent<ThreeState<U>> = true;

// A field read and written through the member: required unless the member is optional.
template <class T, class M>
Field<T> field(std::string_view key, M T::*member) {
  return Field<T>{key, may_be_absent<M> ? WhenAbsent::NoValue : WhenAbsent::Required,
                  [member](JsonCursor& c, T& t) { return Codec<M>::read(c, t.*member); },
                  [member](T& t) { t.*member = M{}; },
                  [member](JsonWriter& w, const T& t) { Codec<M>::write(w, t.*member); }};
}

// A field that takes make_default() when its key is absent; null stays refused unless M is optional.
template <class T, class M, class MakeDefault>
Field<T> field(std::string_view key, M T::*member, MakeDefault make_default) {
  return Field<T>{key, WhenAbsent::Default,
                  [member](JsonCursor& c, T& t) { return Codec<M>::read(c, t.*member); },
                  [member, make_default](T& t) { t.*member = M(make_default()); },
                  [member](JsonWriter& w, const T& t) { Codec<M>::write(w, t.*member); }};
}

// A field of a record held as a member, so a body can be built around a store record and
// read only some of its fields.
template <class T, class Inner, class M>
Field<T> nested_field(std::string_view key, Inner T::*inner, M Inner::*member) {
  return Field<T>{key, may_be_absent<M> ? WhenAbsent::NoValue : WhenAbsent::Required,
                  [inner, member](JsonCursor& c, T& t) { return Codec<M>::read(c, (t.*inner).*member); },
                  [inner, member](T& t) { (t.*inner).*member = M{}; },
                  [inner, member](JsonWriter& w, const T& t) { Codec<M>::write(w, (t.*inner).*member); }};
}

// A record: its name (for "struct Name") and its fields in declared order.
template <class T>
class Record {
 public:
  Record(std::string name, std::vector<Field<T>> fields)
      : name_(std::move(name)),
        fields_(std::move(fields)),
        sorted_(sorted_order(fields_)),
        quoted_keys_(quoted_keys(fields_)) {}

  std::string expected() const { return "struct " + name_; }
  const std::vector<Field<T>>& fields() const { return fields_; }

  // An object, or an array of the values in field order.
  bool read(JsonCursor& c, T& out) const {
    switch (c.peek_kind()) {
      case Next::Object:
        return read_object(c, out);
      case Next::Array:
        return read_array(c, out);
      default:
        return c.fail_unexpected(expected());
    }
  }

  void write(JsonWriter& w, const T& value) const {
    w.begin_object();
    const bool sorted = w.key_order() == KeyOrder::Sorted;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const std::size_t at = sorted ? sorted_[i] : i;
      w.quoted_key(quoted_keys_[at]);
      fields_[at].write(w, value);
    }
    w.end_object();
  }

 private:
  static std::vector<std::size_t> sorted_order(const std::vector<Field<T>>& fields) {
    std::vector<std::size_t> order(fields.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return fields[a].key < fields[b].key; });
    return order;
  }

  static std::vector<std::string> quoted_keys(const std::vector<Field<T>>& fields) {
    std::vector<std::string> keys;
    for (const Field<T>& f : fields) keys.push_back(quote_string(f.key));
    return keys;
  }

  // The field named key, looked for first where the previous one was followed (texts this
  // system wrote have their keys in declared order); -1 when the record has none.
  int find(std::string_view key, std::size_t expected_at) const {
    const std::size_t n = fields_.size();
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = (expected_at + k) % n;
      if (fields_[i].key == key) return static_cast<int>(i);
    }
    return -1;
  }

  bool read_object(JsonCursor& c, T& out) const {
    c.begin_object(expected());
    // Which fields were read; on the stack for records of up to 64 fields.
    std::uint64_t seen_few = 0;
    std::vector<bool> seen_many(fields_.size() > 64 ? fields_.size() : 0, false);
    const auto was_seen = [&](std::size_t i) {
      return seen_many.empty() ? (seen_few >> i & 1u) != 0 : static_cast<bool>(seen_many[i]);
    };
    const auto mark_seen = [&](std::size_t i) {
      if (seen_many.empty())
        seen_few |= std::uint64_t{1} << i;
      else
        seen_many[i] = true;
    };
    std::string key;
    std::size_t next = 0;
    bool more = false;
    while (c.next_member(key, more) && more) {
      int found = fields_.empty() ? -1 : find(key, next);
      if (found < 0) {
        if (!c.skip_value()) return false;
        continue;
      }
      const auto i = static_cast<std::size_t>(found);
      next = i + 1;
      if (was_seen(i)) return c.fail_at(c.key_end_offset(), "duplicate field `" + key + "`");
      mark_seen(i);
      if (!fields_[i].read(c, out)) return false;
    }
    if (c.failed()) return false;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (was_seen(i)) continue;
      if (fields_[i].when_absent == WhenAbsent::Required) {
        return c.fail_here("missing field `" + std::string(fields_[i].key) + "`");
      }
      fields_[i].fill_absent(out);
    }
    return true;
  }

  bool read_array(JsonCursor& c, T& out) const {
    c.begin_array(expected());
    std::size_t given = 0;
    bool ended = false;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (!ended) {
        bool more = false;
        if (!c.next_element(more)) return false;
        if (more) {
          if (!fields_[i].read(c, out)) return false;
          ++given;
          continue;
        }
        ended = true;
      }
      if (fields_[i].when_absent != WhenAbsent::Default) {
        std::size_t n = fields_.size();
        return c.fail_here("invalid length " + std::to_string(given) + ", expected " + expected() + " with " +
                           std::to_string(n) + (n == 1 ? " element" : " elements"));
      }
      fields_[i].fill_absent(out);
    }
    return ended || c.end_array_exactly();
  }

  std::string name_;
  std::vector<Field<T>> fields_;
  std::vector<std::size_t> sorted_;       // field indices by ascending key
  std::vector<std::string> quoted_keys_;  // each key as a JSON string, in field order
};

template <HasRecord T>
struct Codec<T> {
  static std::string expected() { return json_record(static_cast<const T*>(nullptr)).expected(); }
  static bool read(JsonCursor& c, T& out) { return json_record(static_cast<const T*>(nullptr)).read(c, out); }
  static void write(JsonWriter& w, const T& v) { json_record(static_cast<const T*>(nullptr)).write(w, v); }
};

// Reads one value of type T that fills the whole text. On failure gives the failure itself
// (text and offset), for callers that compose their own message.
template <class T>
std::optional<ReadFailure> read_text_into(std::string_view text, T& out) {
  JsonCursor c(text);
  if (Codec<T>::read(c, out) && c.expect_end()) return std::nullopt;
  return c.failure();
}

// Reads one value of type T from text; the error text ends with " at line L column C".
template <class T>
Result<T> read_text(std::string_view text) {
  T out{};
  if (auto failure = read_text_into(text, out))
    return err(failure->text + position_suffix(text, failure->offset));
  return out;
}

template <class T>
void write_value(JsonWriter& w, const T& value) {
  Codec<T>::write(w, value);
}

// Compact text for storage, results and events; indented for the export file.
template <class T>
std::string write_text(const T& value, Layout layout = Layout::Compact,
                       KeyOrder key_order = KeyOrder::Declared) {
  JsonWriter w(layout, 0, key_order);
  Codec<T>::write(w, value);
  return std::move(w).take();
}

// The compact text, to be handed on as it stands (an event's payload).
template <class T>
Text record_text(const T& value) {
  return Text{write_text(value)};
}

}  // namespace qm::json
