#pragma once

#include "cli/cli_error.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::cli {

using Words = std::vector<std::string>;

// The word after the flag at `pos`; advances `pos` onto it. Any word counts as the value.
CliResult<std::string> next_flag_value(const Words& words, std::size_t& pos, std::string_view flag,
                                       bool json);

// An optional "+" or "-" and one or more ASCII digits, within the signed 64-bit range.
std::optional<std::int64_t> parse_signed_integer(std::string_view text);

// The only word, when there is exactly one and it does not begin with "-"; else "Usage: <usage>".
CliResult<std::string> require_single_positional(const Words& words, std::string_view usage, bool json);

inline bool is_flag_like(std::string_view word) { return !word.empty() && word.front() == '-'; }

}  // namespace qm::cli
