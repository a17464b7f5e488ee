/*
 * Reads JSON text with a forward-moving cursor that checks the syntax as it goes and yields typed
 * values, generic nlohmann values or just the end of a skipped value. Containers are opened with
 * begin_object or begin_array and walked with next_member or next_element, one value being
 * consumed between calls. The first failure is kept with its offset and makes later reads return
 * false. parse_generic joins these steps for a whole text and turns the offset into a line and
 * column.
 */
#include "support/json_reader.h"

#include "support/json_writer.h"
#include "support/utf8.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace qm::json {

namespace {

bool is_json_whitespace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool begins_with_object(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '{';
}

std::string position_suffix(std::string_view text, std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(offset - line_start);
}

// Gives the shortest text that reads back as the same double. A finite value without a point or
// exponent gets ".0", so 2 shows as 2.0 and cannot pass for an integer in a message.
std::string float_text(double value) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  std::string s(buf, res.ptr);
  if (std::isfinite(value) && s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

// Keeps the first failure alone, so an error met while unwinding does not replace the cause. The
// constant false lets callers fail and return in one statement.
bool JsonCursor::fail_at(std::size_t offset, std::string message) {
  if (!failure_) failure_ = ReadFailure{std::move(message), offset};
  return false;
}

bool JsonCursor::fail_syntax(std::string message) { return fail_at(pos_ + 1, std::move(message)); }

void JsonCursor::skip_whitespace() {
  while (pos_ < text_.size() && is_json_whitespace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
}

// Judges by the first byte alone; the reader that follows checks the rest. The cursor is left on
// that byte, past white space, so readers can step over it with a plain increment.
Next JsonCursor::peek_kind() {
  skip_whitespace();
  switch (peek_byte()) {
    case -1:
      return Next::End;
    case 'n':
      return Next::Null;
    case 't':
    case 'f':
      return Next::Bool;
    case '"':
      return Next::String;
    case '[':
      return Next::Array;
    case '{':
      return Next::Object;
    default:
      break;
  }
  int c = peek_byte();
  if (c == '-' || is_digit(c)) return Next::Number;
  return Next::Invalid;
}

// Called with the cursor past the first letter, which peek_kind already matched. Text that stops
// early, such as nul, is an EOF error; a wrong letter is a syntax error at that letter.
bool JsonCursor::parse_ident(std::string_view rest) {
  for (char expected : rest) {
    int c = peek_byte();
    if (c == -1) return fail_at(text_.size(), "EOF while parsing a value");
    if (c != static_cast<unsigned char>(expected)) return fail_syntax("expected ident");
    ++pos_;
  }
  return true;
}

bool JsonCursor::parse_hex4(std::uint32_t& out) {
  out = 0;
  for (int i = 0; i < 4; ++i) {
    int c = peek_byte();
    if (c == -1) return fail_at(text_.size(), "EOF while parsing a string");
    int v = hex_value(c);
    if (v < 0) return fail_syntax("invalid escape");
    out = (out << 4) | static_cast<std::uint32_t>(v);
    ++pos_;
  }
  return true;
}

// Entered with the cursor on the byte after the backslash. The single-letter escapes share the
// increment at the end; the u case returns on its own because parse_hex4 has already moved past
// the digits.
bool JsonCursor::parse_escape(std::string& out) {
  int c = peek_byte();
  if (c == -1) return fail_at(text_.size(), "EOF while parsing a string");
  switch (c) {
    case '"':
      out.push_back('"');
      break;
    case '\\':
      out.push_back('\\');
      break;
    case '/':
      out.push_back('/');
      break;
    case 'b':
      out.push_back('\b');
      break;
    case 'f':
      out.push_back('\f');
      break;
    case 'n':
      out.push_back('\n');
      break;
    case 'r':
      out.push_back('\r');
      break;
    case 't':
      out.push_back('\t');
      break;
    case 'u': {
      ++pos_;
      std::uint32_t cp = 0;
      if (!parse_hex4(cp)) return false;
      if (cp >= 0xDC00 && cp <= 0xDFFF) return fail_at(pos_, "lone leading surrogate in hex escape");
      if (cp >= 0xD800 && cp <= 0xDBFF) {
        if (peek_byte() == -1) return fail_at(text_.size(), "EOF while parsing a string");
        if (peek_byte() != '\\') return fail_syntax("unexpected end of hex escape");
        ++pos_;
        if (peek_byte() == -1) return fail_at(text_.size(), "EOF while parsing a string");
        if (peek_byte() != 'u') return fail_syntax("unexpected end of hex escape");
        ++pos_;
        std::uint32_t low = 0;
        if (!parse_hex4(low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) return fail_at(pos_, "lone leading surrogate in hex escape");
        // Each half carries ten bits: D83D and DE00 give 0x3D << 10 = 0xF400, plus 0x200, plus
        // 0x10000, which is 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      }
      utf8::append(out, cp);
      return true;
    }
    default:
      return fail_syntax("invalid escape");
  }
  ++pos_;
  return true;
}

// Starts after the opening quote and ends past the closing one. Clearing first lets callers reuse
// one buffer for many keys; on failure the buffer holds whatever was decoded so far.
bool JsonCursor::parse_string_body(std::string& out) {
  out.clear();
  while (true) {
    std::size_t start = pos_;
    while (pos_ < text_.size()) {
      auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++pos_;
    }
    out.append(text_.substr(start, pos_ - start));
    int c = peek_byte();
    if (c == -1) return fail_at(text_.size(), "EOF while parsing a string");
    if (c == '"') {
      ++pos_;
      return true;
    }
    if (c == '\\') {
      ++pos_;
      if (!parse_escape(out)) return false;
      continue;
    }
    if (c < 0x20) return fail_syntax("control character (\\u0000-\\u001F) found while parsing a string");
    std::size_t len = utf8::sequence_length(text_, pos_);
    if (len == 0) return fail_syntax("invalid unicode code point");
    out.append(text_.substr(pos_, len));
    pos_ += len;
  }
}

// Checks the number's grammar, then picks a representation: 18446744073709551615 stays a whole
// number, one more becomes a float, and so do 5.0 and 1e3, because a point or exponent rules out
// the integer form.
bool JsonCursor::parse_number(Number& out) {
  std::size_t start = pos_;
  out = Number{};
  if (peek_byte() == '-') {
    out.negative = true;
    ++pos_;
  }
  int c = peek_byte();
  if (c == -1) return fail_at(text_.size(), "EOF while parsing a value");
  if (!is_digit(c)) return fail_syntax("invalid number");
  if (c == '0') {
    ++pos_;
    if (is_digit(peek_byte())) return fail_syntax("invalid number");
  } else {
    while (is_digit(peek_byte())) ++pos_;
  }
  bool integral = true;
  if (peek_byte() == '.') {
    integral = false;
    ++pos_;
    if (peek_byte() == -1) return fail_at(text_.size(), "EOF while parsing a value");
    if (!is_digit(peek_byte())) return fail_syntax("invalid number");
    while (is_digit(peek_byte())) ++pos_;
  }
  if (peek_byte() == 'e' || peek_byte() == 'E') {
    integral = false;
    ++pos_;
    if (peek_byte() == '+' || peek_byte() == '-') ++pos_;
    if (peek_byte() == -1) return fail_at(text_.size(), "EOF while parsing a value");
    if (!is_digit(peek_byte())) return fail_syntax("invalid number");
    while (is_digit(peek_byte())) ++pos_;
  }
  std::string_view token = text_.substr(start, pos_ - start);
  if (integral) {
    std::string_view digits = out.negative ? token.substr(1) : token;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), out.magnitude);
    out.fits_u64 = res.ec == std::errc();
    // 2^63 itself is allowed because the lowest signed 64-bit value is -2^63; -9223372036854775809
    // is one too far and is read as a float.
    bool fits_i64_negative = out.fits_u64 && out.magnitude <= (std::uint64_t{1} << 63);
    // Whole numbers too large for 64 bits are read as floats, like a fraction would be.
    out.integral = out.negative ? fits_i64_negative : out.fits_u64;
    if (out.integral && out.magnitude == 0) out.negative = false;  // "-0" is the integer 0
  }
  if (!out.integral) {
    // strtod needs a terminated string, which a view into the text is not.
    std::string buf(token);
    char* end = nullptr;
    out.value = std::strtod(buf.c_str(), &end);
    // A number such as 1e999 overflows to infinity and is refused.
    if (std::isinf(out.value)) return fail_at(pos_, "number out of range");
  }
  return true;
}

// Names the next value for a type error while checking it. Scalars are consumed, so a malformed
// one fails with its own syntax error; for arrays and objects the cursor stays on the bracket.
bool JsonCursor::describe_scalar(std::string* found) {
  switch (peek_kind()) {
    case Next::End:
      return fail_at(text_.size(), "EOF while parsing a value");
    case Next::Null:
      ++pos_;
      if (!parse_ident("ull")) return false;
      if (found != nullptr) *found = "null";
      return true;
    case Next::Bool: {
      bool value = peek_byte() == 't';
      ++pos_;
      if (!parse_ident(value ? "rue" : "alse")) return false;
      if (found != nullptr) *found = value ? "boolean `true`" : "boolean `false`";
      return true;
    }
    case Next::String: {
      ++pos_;
      std::string s;
      if (!parse_string_body(s)) return false;
      if (found != nullptr) *found = "string " + quote_string(s);
      return true;
    }
    case Next::Number: {
      Number n;
      if (!parse_number(n)) return false;
      if (found == nullptr) return true;
      if (n.integral) {
        *found = "integer `" + std::string(n.negative ? "-" : "") + std::to_string(n.magnitude) + "`";
      } else {
        *found = "floating point `" + float_text(n.value) + "`";
      }
      return true;
    }
    case Next::Array:
      if (found != nullptr) *found = "sequence";
      return true;
    case Next::Object:
      if (found != nullptr) *found = "map";
      return true;
    case Next::Invalid:
      break;
  }
  return fail_syntax("expected value");
}

// A syntax error in the value takes precedence over the type mismatch: with a string expected, a
// text ending in tru reports the early end, not a boolean.
bool JsonCursor::fail_unexpected(std::string_view expected) {
  if (failed()) return false;
  std::string found;
  if (!describe_scalar(&found)) return false;
  // Containers are named where they start; scalars after they end.
  return fail_here("invalid type: " + found + ", expected " + std::string(expected));
}

// True means no error, not that a null was found; was_null tells that. When something else
// follows, it stays unread for the caller's next read.
bool JsonCursor::read_null_if_present(bool& was_null) {
  was_null = false;
  if (failed()) return false;
  if (peek_kind() != Next::Null) return true;
  ++pos_;
  if (!parse_ident("ull")) return false;
  was_null = true;
  return true;
}

bool JsonCursor::read_string(std::string& out, std::string_view expected) {
  if (failed()) return false;
  if (peek_kind() != Next::String) return fail_unexpected(expected);
  ++pos_;
  return parse_string_body(out);
}

bool JsonCursor::read_bool(bool& out, std::string_view expected) {
  if (failed()) return false;
  if (peek_kind() != Next::Bool) return fail_unexpected(expected);
  out = peek_byte() == 't';
  ++pos_;
  return parse_ident(out ? "rue" : "alse");
}

// Whole numbers are accepted too; beyond 2^53 they may round to the nearest double. -0 gives plain
// 0 because parse_number drops its sign, while -0.0 keeps it.
bool JsonCursor::read_double(double& out, std::string_view expected) {
  if (failed()) return false;
  if (peek_kind() != Next::Number) return fail_unexpected(expected);
  Number n;
  if (!parse_number(n)) return false;
  if (n.integral) {
    out = n.negative ? -static_cast<double>(n.magnitude) : static_cast<double>(n.magnitude);
  } else {
    out = n.value;
  }
  return true;
}

// Both bounds are included. The written form counts, so 5.0 is refused although its value is
// whole. out may change even when the range check fails; use it only after a true result.
bool JsonCursor::read_integer(std::int64_t& out, std::int64_t lo, std::int64_t hi,
                              std::string_view expected) {
  if (failed()) return false;
  if (peek_kind() != Next::Number) return fail_unexpected(expected);
  Number n;
  if (!parse_number(n)) return false;
  if (!n.integral) {
    return fail_here("invalid type: floating point `" + float_text(n.value) + "`, expected " +
                     std::string(expected));
  }
  std::string shown = "integer `" + std::string(n.negative ? "-" : "") + std::to_string(n.magnitude) + "`";
  bool in_range;
  // The lowest value gets its own case since its magnitude, 2^63, has no positive signed
  // counterpart to negate.
  if (n.negative) {
    // magnitude <= 2^63 here
    std::int64_t v = n.magnitude == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                                             : -static_cast<std::int64_t>(n.magnitude);
    in_range = v >= lo && v <= hi;
    out = v;
  } else {
    // The limit test must come before the casts: 2^63 would turn into the lowest signed value and
    // could pass a range that starts there.
    in_range = n.magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
               static_cast<std::int64_t>(n.magnitude) >= lo && static_cast<std::int64_t>(n.magnitude) <= hi;
    out = static_cast<std::int64_t>(n.magnitude);
  }
  if (!in_range) return fail_here("invalid value: " + shown + ", expected " + std::string(expected));
  return true;
}

bool JsonCursor::read_unsigned(std::uint64_t& out, std::uint64_t hi, std::string_view expected) {
  if (failed()) return false;
  if (peek_kind() != Next::Number) return fail_unexpected(expected);
  Number n;
  if (!parse_number(n)) return false;
  if (!n.integral) {
    return fail_here("invalid type: floating point `" + float_text(n.value) + "`, expected " +
                     std::string(expected));
  }
  std::string shown = "integer `" + std::string(n.negative ? "-" : "") + std::to_string(n.magnitude) + "`";
  // -0 arrives with its sign already cleared and reads as 0. Unlike in read_integer, out is set
  // only once the value has passed.
  if ((n.negative && n.magnitude != 0) || n.magnitude > hi) {
    return fail_here("invalid value: " + shown + ", expected " + std::string(expected));
  }
  out = n.magnitude;
  return true;
}

// Steps over the brace and nothing more. next_member must follow directly, since it recognises the
// first member by the brace just before the cursor.
bool JsonCursor::begin_object(std::string_view expected) {
  if (failed()) return false;
  if (peek_kind() != Next::Object) return fail_unexpected(expected);
  ++pos_;
  return true;
}

// Moves past the separator before the next item of a container, or past its closer.
// `more` tells which; right after the opener nothing has been read (a value never ends with
// an opening bracket, so the byte before tells).
bool JsonCursor::advance_in_container(char opener, char closer, const char* eof_text,
                                      const char* separator_text, bool& more) {
  more = false;
  if (failed()) return false;
  bool first = pos_ > 0 && text_[pos_ - 1] == opener;
  skip_whitespace();
  int c = peek_byte();
  if (c == closer) {
    ++pos_;
    return true;
  }
  if (c == -1) return fail_at(text_.size(), eof_text);
  // Later items need a comma with something after it: [1,] fails here, whereas the comma in [,1]
  // is left for the value reader to refuse.
  if (!first) {
    if (c != ',') return fail_syntax(separator_text);
    ++pos_;
    skip_whitespace();
    if (peek_byte() == closer) return fail_syntax("trailing comma");
    if (peek_byte() == -1) return fail_at(text_.size(), "EOF while parsing a value");
  }
  more = true;
  return true;
}

// On a member the cursor ends just past the colon, and the caller must consume exactly one value
// before calling again. True with has_member false means the object has closed.
bool JsonCursor::next_member(std::string& key, bool& has_member) {
  if (!advance_in_container('{', '}', "EOF while parsing an object", "expected `,` or `}`", has_member))
    return false;
  if (!has_member) return true;
  has_member = false;
  if (peek_byte() != '"') return fail_syntax("key must be a string");
  ++pos_;
  if (!parse_string_body(key)) return false;
  skip_whitespace();
  key_end_ = pos_;
  int c = peek_byte();
  if (c == -1) return fail_at(text_.size(), "EOF while parsing an object");
  if (c != ':') return fail_syntax("expected `:`");
  ++pos_;
  has_member = true;
  return true;
}

bool JsonCursor::begin_array(std::string_view expected) {
  if (failed()) return false;
  if (peek_kind() != Next::Array) return fail_unexpected(expected);
  ++pos_;
  return true;
}

bool JsonCursor::next_element(bool& has_element) {
  return advance_in_container('[', ']', "EOF while parsing a list", "expected `,` or `]`", has_element);
}

// Suits arrays of a fixed length, once the expected elements are read. A further element fails at
// its own first byte, since the comma and white space before it are skipped.
bool JsonCursor::end_array_exactly() {
  if (failed()) return false;
  skip_whitespace();
  int c = peek_byte();
  if (c == -1) return fail_at(text_.size(), "EOF while parsing a list");
  if (c == ']') {
    ++pos_;
    return true;
  }
  if (c == ',') {
    ++pos_;
    skip_whitespace();
    if (peek_byte() == ']') return fail_syntax("trailing comma");
  }
  return fail_syntax("trailing characters");
}

// Strings and keys are decoded and dropped, so their syntax is still checked. For {"a":[1]} the
// stack grows to two, 1 is consumed, next_element closes the array, next_member closes the object,
// and the empty stack ends the loop.
bool JsonCursor::skip_value(int max_depth) {
  if (failed()) return false;
  // The open containers, innermost last: a value of any depth costs no stack frames.
  std::vector<char> open;
  std::string scratch;
  while (true) {
    Next kind = peek_kind();
    if (kind == Next::Object || kind == Next::Array) {
      // The new container's level, the outermost value counting as 1.
      if (static_cast<int>(open.size()) + 1 >= max_depth) return fail_syntax("recursion limit exceeded");
      ++pos_;
      open.push_back(kind == Next::Object ? '{' : '[');
    } else if (!describe_scalar(nullptr)) {
      return false;
    }
    // Move to the next value inside the open containers, closing the finished ones.
    while (!open.empty()) {
      bool more = false;
      if (open.back() == '{') {
        if (!next_member(scratch, more)) return false;
      } else {
        if (!next_element(more)) return false;
      }
      if (more) break;
      open.pop_back();
    }
    if (open.empty()) return true;
  }
}

// Uses one stack frame per level, bounded by max_depth: the outermost container has depth 1 and
// one at max_depth is refused, so a limit of 3 allows two nested levels, as in skip_value.
bool JsonCursor::read_generic_at(nlohmann::json& out, int depth, int max_depth) {
  Next kind = peek_kind();
  if (kind == Next::Object || kind == Next::Array) {
    if (depth >= max_depth) return fail_syntax("recursion limit exceeded");
    ++pos_;
    if (kind == Next::Object) {
      out = nlohmann::json::object();
      std::string key;
      bool more = false;
      while (next_member(key, more) && more) {
        nlohmann::json value;
        if (!read_generic_at(value, depth + 1, max_depth)) return false;
        // A repeated key overwrites the earlier value, so the last one wins, as in
        // ObjectMembers::find.
        out[key] = std::move(value);
      }
    } else {
      out = nlohmann::json::array();
      bool more = false;
      while (next_element(more) && more) {
        nlohmann::json value;
        if (!read_generic_at(value, depth + 1, max_depth)) return false;
        out.push_back(std::move(value));
      }
    }
    // The loops end both on the closer and on an error; failed() tells the two apart.
    return !failed();
  }
  switch (kind) {
    case Next::Null:
      ++pos_;
      out = nullptr;
      return parse_ident("ull");
    case Next::Bool: {
      bool v = false;
      if (!read_bool(v)) return false;
      out = v;
      return true;
    }
    case Next::String: {
      std::string s;
      if (!read_string(s)) return false;
      out = std::move(s);
      return true;
    }
    case Next::Number: {
      Number n;
      if (!parse_number(n)) return false;
      if (!n.integral) {
        out = n.value;
      } else if (n.negative) {
        out = n.magnitude == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                                      : -static_cast<std::int64_t>(n.magnitude);
      } else if (n.magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        // Stored signed while it fits, so 5 gets nlohmann's signed integer type; the unsigned type
        // appears only from 2^63 up.
        out = static_cast<std::int64_t>(n.magnitude);
      } else {
        out = n.magnitude;
      }
      return true;
    }
    case Next::End:
      return fail_at(text_.size(), "EOF while parsing a value");
    default:
      return fail_syntax("expected value");
  }
}

// Stops after one value and leaves what follows unread; expect_end checks that. On failure out may
// hold a partly built container.
bool JsonCursor::read_generic(nlohmann::json& out, int max_depth) {
  if (failed()) return false;
  return read_generic_at(out, 1, max_depth);
}

bool JsonCursor::expect_end() {
  if (failed()) return false;
  skip_whitespace();
  if (pos_ < text_.size()) return fail_syntax("trailing characters");
  return true;
}

// The error is written only on failure and may be null, which also saves the scan for line and
// column.
std::optional<nlohmann::json> parse_generic(std::string_view text, int max_depth, GenericReadError* error) {
  JsonCursor cursor(text);
  nlohmann::json value;
  if (cursor.read_generic(value, max_depth) && cursor.expect_end()) return value;
  if (error != nullptr) {
    error->text = cursor.failure().text;
    error->with_position = cursor.failure().text + position_suffix(text, cursor.failure().offset);
  }
  return std::nullopt;
}

}  // namespace qm::json
