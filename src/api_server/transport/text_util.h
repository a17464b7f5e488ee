#pragma once

#include <string>
#include <string_view>

namespace qm::api {

// Blank, tab, line feed, vertical tab, form feed, carriage return.
inline bool is_ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trim_whitespace(std::string_view text);
std::string ascii_upper(std::string_view text);

}  // namespace qm::api
