/*
 * Shared helpers that read values from a command's words and report bad input through their
 * result, not by throwing.
 */
#include "cli/cli_words.h"

#include <charconv>

namespace qm::cli {

CliResult<std::string> next_flag_value(const Words& words, std::size_t& pos, std::string_view flag,
                                       bool json) {
  if (pos + 1 >= words.size()) {
    return CliError::invalid_args("Flag " + std::string(flag) + " requires a value", json);
  }
  // Leaves the caller's loop to step past the value next; on the error above, `pos` is unchanged.
  ++pos;
  return words[pos];
}

std::optional<std::int64_t> parse_signed_integer(std::string_view text) {
  // from_chars takes a "-" but no "+", so the plus is cut off first: "+5" is read as "5". In "+-5"
  // the minus stays in the part checked for digits and is refused.
  const bool plus = !text.empty() && text.front() == '+';
  const std::string_view digits = plus ? text.substr(1) : text;
  const std::string_view unsigned_part =
      !digits.empty() && digits.front() == '-' && !plus ? digits.substr(1) : digits;
  if (unsigned_part.empty()) return std::nullopt;
  for (const char c : unsigned_part) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Digits beyond the range, such as 9223372036854775808, end here with no value instead of
  // wrapping.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

CliResult<std::string> require_single_positional(const Words& words, std::string_view usage, bool json) {
  if (words.size() != 1 || is_flag_like(words.front())) {
    return CliError::invalid_args("Usage: " + std::string(usage), json);
  }
  return words.front();
}

}  // namespace qm::cli
