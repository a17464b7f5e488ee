/*
 * Builds JSON text by appending to one output string, with commas, line breaks and indentation
 * placed as each value arrives. Keys and values, containers included, first pass through
 * before_value(), which looks at the innermost open frame to decide whether a comma or a new line
 * is due. A key leaves a flag set so that the value after it adds neither. Callers must therefore
 * pair each key with one value and each begin with its matching end. Strings go through
 * append_quoted(), which also repairs malformed UTF-8.
 */
#include "support/json_writer.h"

#include "support/json_plain_bytes.h"
#include "support/json_reader.h"
#include "support/utf8.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace qm::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The escape of one ASCII byte that cannot stand as it is.
void append_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out.append("\\\"");
      break;
    case '\\':
      out.append("\\\\");
      break;
    case '\b':
      out.append("\\b");
      break;
    case '\t':
      out.append("\\t");
      break;
    case '\n':
      out.append("\\n");
      break;
    case '\f':
      out.append("\\f");
      break;
    case '\r':
      out.append("\\r");
      break;
    default:
      append_unicode_escape(out, c);
  }
}

}  // namespace

// Writes just the low 16 bits, so a code point above U+FFFF takes two calls, one per surrogate.
void append_unicode_escape(std::string& out, std::uint32_t unit) {
  const char escape[6] = {'\\',
                          'u',
                          kHex[(unit >> 12) & 0xF],
                          kHex[(unit >> 8) & 0xF],
                          kHex[(unit >> 4) & 0xF],
                          kHex[unit & 0xF]};
  out.append(escape, sizeof escape);
}

// Everything before run is already in out, and run..i is pending text that needs no change. For a,
// line feed, b: the line feed flushes "a", its escape follows, run moves to 2, and the final
// append adds "b".
void append_quoted(std::string& out, std::string_view text) {
  out.push_back('"');
  // Bytes that stand as they are go out in runs, not one by one.
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // The length test comes first because the helper is handed a bare pointer and cannot see where
    // the text ends.
    if (i + 8 <= text.size() && eight_plain_bytes(text.data() + i)) {
      i += 8;
      continue;
    }
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    // A length of 0 marks a byte that starts no valid sequence; it alone is replaced, and scanning
    // resumes at the next byte.
    std::size_t len = c >= 0x80 ? utf8::sequence_length(text, i) : 0;
    if (len != 0) {
      i += len;
      continue;
    }
    out.append(text.substr(run, i - run));
    if (c >= 0x80)
      out.append(kReplacement);
    else
      append_escape(out, c);
    run = ++i;
  }
  out.append(text.substr(run));
  out.push_back('"');
}

std::string quote_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_quoted(out, text);
  return out;
}

void JsonWriter::newline_and_indent(std::size_t level) {
  out_.push_back('\n');
  out_.append(2 * (level + static_cast<std::size_t>(base_level_)), ' ');
}

// The comma belongs before a value, not after it, since only then is it known that another one
// follows.
void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (frames_.empty()) return;
  Frame& f = frames_.back();
  if (!f.empty) out_.push_back(',');
  f.empty = false;
  if (layout_ == Layout::Indented) newline_and_indent(frames_.size());
}

void JsonWriter::open(char bracket) {
  // Must run before the push, or the comma would be judged against the new, empty frame instead of
  // the parent.
  before_value();
  out_.push_back(bracket);
  frames_.push_back(Frame{});
}

// Needs an open frame. Popping first gives the closer the indentation of its opener's line; an
// empty container stays on one line as [] or {}.
void JsonWriter::close(char bracket) {
  bool was_empty = frames_.back().empty;
  frames_.pop_back();
  if (layout_ == Layout::Indented && !was_empty) newline_and_indent(frames_.size());
  out_.push_back(bracket);
}

void JsonWriter::begin_object() { open('{'); }
void JsonWriter::end_object() { close('}'); }
void JsonWriter::begin_array() { open('['); }
void JsonWriter::end_array() { close(']'); }

void JsonWriter::key(std::string_view name) {
  before_value();
  append_quoted(out_, name);
  end_key();
}

// The caller supplies the quotes and escapes; Record keeps its keys in this form to avoid escaping
// them on each write.
void JsonWriter::quoted_key(std::string_view quoted) {
  before_value();
  out_.append(quoted);
  end_key();
}

void JsonWriter::end_key() {
  out_.append(layout_ == Layout::Indented ? ": " : ":");
  after_key_ = true;
}

void JsonWriter::null() {
  before_value();
  out_.append("null");
}

void JsonWriter::boolean(bool value) {
  before_value();
  out_.append(value ? "true" : "false");
}

namespace {

template <class I>
void append_number(std::string& out, I value) {
  // The longest 64-bit values take 20 characters, sign included, so the conversion cannot run out
  // of room.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace

void JsonWriter::integer(std::int64_t value) {
  before_value();
  append_number(out_, value);
}

void JsonWriter::unsigned_integer(std::uint64_t value) {
  before_value();
  append_number(out_, value);
}

void JsonWriter::floating(double value) {
  before_value();
  // JSON has no infinities or NaN.
  if (!std::isfinite(value)) {
    out_.append("null");
    return;
  }
  out_.append(float_text(value));
}

void JsonWriter::string(std::string_view value) {
  before_value();
  append_quoted(out_, value);
}

// The text is neither checked nor re-indented, so it must be exactly one complete JSON value.
void JsonWriter::raw(std::string_view json_text) {
  before_value();
  out_.append(json_text);
}

// Recurses once per nesting level, so stack use grows with the depth of the value. Members come
// out in the generic object's own order, whatever key order the writer was given.
void JsonWriter::generic(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object:
      begin_object();
      for (const auto& [k, v] : value.items()) {
        key(k);
        generic(v);
      }
      end_object();
      break;
    case nlohmann::json::value_t::array:
      begin_array();
      for (const auto& v : value) generic(v);
      end_array();
      break;
    case nlohmann::json::value_t::string:
      string(value.get_ref<const std::string&>());
      break;
    case nlohmann::json::value_t::boolean:
      boolean(value.get<bool>());
      break;
    case nlohmann::json::value_t::number_integer:
      integer(value.get<std::int64_t>());
      break;
    // Kept apart from signed integers because values above the int64 maximum would not survive
    // that conversion.
    case nlohmann::json::value_t::number_unsigned:
      unsigned_integer(value.get<std::uint64_t>());
      break;
    case nlohmann::json::value_t::number_float:
      floating(value.get<double>());
      break;
    default:
      null();
      break;
  }
}

}  // namespace qm::json
