#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::json {

enum class Layout { Compact, Indented };
// The order in which records write their fields: as declared, or in ascending byte order of the
// keys (the order generic values keep, which the local API's answers use).
enum class KeyOrder { Declared, Sorted };

// A JSON string literal: escapes only '"', '\' and control characters, writes everything else
// as UTF-8. Bytes that are not valid UTF-8 become U+FFFD instead of failing.
std::string quote_string(std::string_view text);
void append_quoted(std::string& out, std::string_view text);
// A UTF-16 code unit as \uXXXX, in lower-case hex.
void append_unicode_escape(std::string& out, std::uint32_t unit);

// Writes JSON text token by token; keys come out in the order the caller writes them.
// Indented: two blanks per level, one blank after each colon, empty containers as [] and {}.
class JsonWriter {
 public:
  explicit JsonWriter(Layout layout = Layout::Compact, int base_level = 0,
                      KeyOrder key_order = KeyOrder::Declared)
      : layout_(layout), base_level_(base_level), key_order_(key_order) {}

  KeyOrder key_order() const { return key_order_; }
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(std::string_view name);
  // A key already written as a JSON string (quotation marks included), as quote_string gives it.
  void quoted_key(std::string_view quoted);
  void null();
  void boolean(bool value);
  void integer(std::int64_t value);
  void unsigned_integer(std::uint64_t value);
  void floating(double value);
  void string(std::string_view value);
  void generic(const nlohmann::json& value);  // keys as the value holds them (sorted)
  // Text already written as one JSON value by this writer's rules, placed as is.
  void raw(std::string_view json_text);

  const std::string& text() const& { return out_; }
  std::string take() && { return std::move(out_); }

 private:
  void before_value();
  void end_key();
  void newline_and_indent(std::size_t level);
  void open(char bracket);
  void close(char bracket);

  Layout layout_;
  int base_level_;
  KeyOrder key_order_;
  std::string out_;
  struct Frame {
    bool empty = true;
  };
  std::vector<Frame> frames_;
  bool after_key_ = false;
};

// An array of n values, write_item(i) writing the i-th. Room for all of them is made once the
// first shows its size: a long list is not copied again at every doubling of the buffer.
template <class WriteItem>
void write_array(JsonWriter& w, std::size_t n, WriteItem write_item) {
  w.begin_array();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t before = w.text().size();
    write_item(i);
    if (i == 0) {
      const std::size_t first = w.text().size() - before;
      w.reserve(w.text().size() + (n - 1) * (first + first / 4 + 1) + 16);
    }
  }
  w.end_array();
}

// One member of an object: its key already quoted, then its value as the record codecs write it.
inline void put(JsonWriter& w, std::string_view quoted_key, std::string_view value) {
  w.quoted_key(quoted_key);
  w.string(value);
}
inline void put(JsonWriter& w, std::string_view quoted_key, std::int64_t value) {
  w.quoted_key(quoted_key);
  w.integer(value);
}
inline void put(JsonWriter& w, std::string_view quoted_key, bool value) {
  w.quoted_key(quoted_key);
  w.boolean(value);
}
void put(JsonWriter& w, std::string_view quoted_key, const char* value) = delete;  // would be a bool
template <class V>
void put(JsonWriter& w, std::string_view quoted_key, const std::optional<V>& value) {
  if (value) return put(w, quoted_key, *value);
  w.quoted_key(quoted_key);
  w.null();
}

}  // namespace qm::json
