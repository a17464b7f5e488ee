#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::json {

// Why a read stopped: the reader's text and the byte offset of the point where it stopped.
struct ReadFailure {
  std::string text;
  std::size_t offset = 0;
};

// " at line L column C" for an offset into text: line counts line feeds before it, column the
// bytes since the last one.
std::string position_suffix(std::string_view text, std::size_t offset);

// The first token of the text opens an object (a record's list form is not wanted there).
bool begins_with_object(std::string_view text);

// The kind of the next value, judged by its first byte.
enum class Next { End, Null, Bool, Number, String, Array, Object, Invalid };

// A strict pull reader over JSON text, one pass, no recursion. Each read either succeeds or
// records the first failure (later calls then fail at once); texts follow the system's reader.
class JsonCursor {
 public:
  explicit JsonCursor(std::string_view text) : text_(text) {}

  bool failed() const { return failure_.has_value(); }
  const ReadFailure& failure() const { return *failure_; }
  std::string_view text() const { return text_; }

  // Records a failure at an offset (the first one wins); always returns false.
  bool fail_at(std::size_t offset, std::string message);
  // A syntax failure about the byte at pos_: the point is just after it.
  bool fail_syntax(std::string message);
  // A failure at the current point.
  bool fail_here(std::string message) { return fail_at(pos_, std::move(message)); }

  void skip_whitespace();
  Next peek_kind();  // skips whitespace first
  bool at_end() {
    skip_whitespace();
    return pos_ >= text_.size();
  }
  std::size_t offset() const { return pos_; }

  // Typed reads. A value of another type fails with "invalid type: {found}, expected {expected}".
  bool read_null_if_present(bool& was_null);  // consumes a null when one is next
  bool read_string(std::string& out, std::string_view expected = "a string");
  bool read_bool(bool& out, std::string_view expected = "a boolean");
  bool read_double(double& out, std::string_view expected = "f64");
  // A whole number within [lo, hi]; a fraction or exponent is refused as a float, a whole
  // number outside the range with "invalid value".
  bool read_integer(std::int64_t& out, std::int64_t lo, std::int64_t hi, std::string_view expected);
  bool read_unsigned(std::uint64_t& out, std::uint64_t hi, std::string_view expected);

  // Containers. begin_* checks the opening byte (else a type failure naming `expected`);
  // next_* says whether another member/element follows and handles commas and the closer.
  bool begin_object(std::string_view expected);
  bool next_member(std::string& key, bool& has_member);  // reads key and colon
  // Where the last key read by next_member ended, whitespace after it included.
  std::size_t key_end_offset() const { return key_end_; }
  bool begin_array(std::string_view expected);
  bool next_element(bool& has_element);
  // After the last element a record's array form wants: the closer, else "trailing characters".
  bool end_array_exactly();

  // Skips one well-formed value without recursion, failing like read_generic (the same texts
  // at the same points) but building nothing; any depth unless max_depth is given.
  bool skip_value(int max_depth = std::numeric_limits<int>::max());
  // Fails with the type text for whatever value comes next; `expected` names what was wanted.
  bool fail_unexpected(std::string_view expected);
  // Reads one value of any kind as a generic value, failing with "recursion limit exceeded" at
  // nesting level max_depth (the outermost value is level 1).
  bool read_generic(nlohmann::json& out, int max_depth);
  // Only whitespace may remain.
  bool expect_end();

 private:
  int peek_byte() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
  bool advance_in_container(char opener, char closer, const char* eof_text, const char* separator_text,
                            bool& more);
  bool parse_string_body(std::string& out);  // after the opening quote
  bool parse_escape(std::string& out);
  bool parse_hex4(std::uint32_t& out);
  bool parse_ident(std::string_view rest);  // after its first byte
  struct Number {
    bool integral = false;
    bool negative = false;
    std::uint64_t magnitude = 0;  // when integral and it fits
    bool fits_u64 = false;
    double value = 0;
  };
  bool parse_number(Number& out);
  bool describe_scalar(std::string* found);  // consumes a scalar; describes it unless found is null
  bool read_generic_at(nlohmann::json& out, int depth, int max_depth);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t key_end_ = 0;
  std::optional<ReadFailure> failure_;
};

// Text for a float as the reader names it: shortest form, with ".0" when whole.
std::string float_text(double value);

// Parses a whole text as one generic value with the reader's texts (used where the shape is
// only known after reading). The error text carries the position suffix.
struct GenericReadError {
  std::string text;  // without position
  std::string with_position;
};
std::optional<nlohmann::json> parse_generic(std::string_view text, int max_depth, GenericReadError* error);

}  // namespace qm::json
