/*
 * Trims and upper-cases ASCII text byte by byte, without regard to locale; other bytes stay
 * unchanged.
 */
#include "api_server/transport/text_util.h"

namespace qm::api {

// The result points into the caller's text, which must outlive it. Text of blanks alone gives an
// empty view.
std::string_view trim_whitespace(std::string_view text) {
  while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
  return text;
}

namespace {
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

}  // namespace qm::api
