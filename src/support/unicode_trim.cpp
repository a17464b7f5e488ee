/*
 * Measures one white-space character at either end of UTF-8 text, in bytes, and builds trimming
 * and splitting on that. A length of 0 means no space there and ends the trimming loops. Results
 * are views into the caller's bytes, which must outlive them.
 */
#include "support/unicode_trim.h"

#include <array>

namespace qm {
namespace {

// The White_Space characters outside ASCII, as UTF-8.
constexpr std::array<std::string_view, 19> kWideSpaces = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

// Bytes of multi-byte characters fall outside both tests, whether char is signed or not.
bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::size_t leading_space_length(std::string_view text) {
  if (text.empty()) return 0;
  if (is_ascii_space(text.front())) return 1;
  for (const auto space : kWideSpaces) {
    if (text.starts_with(space)) return space.size();
  }
  return 0;
}

std::size_t trailing_space_length(std::string_view text) {
  if (text.empty()) return 0;
  if (is_ascii_space(text.back())) return 1;
  for (const auto space : kWideSpaces) {
    if (text.ends_with(space)) return space.size();
  }
  return 0;
}

}  // namespace

std::string_view trim_unicode(std::string_view text) {
  while (const std::size_t n = leading_space_length(text)) text.remove_prefix(n);
  while (const std::size_t n = trailing_space_length(text)) text.remove_suffix(n);
  return text;
}

std::vector<std::string_view> split_unicode_space(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = leading_space_length(text.substr(i));
    if (n == 0) {
      // Stepping by single bytes is enough: every wide space begins with a lead byte, so none
      // matches inside another well-formed character.
      ++i;
      continue;
    }
    // In "a  b" the second space finds i == start == 2, so no empty word is added.
    if (i > start) words.push_back(text.substr(start, i - start));
    i += n;
    start = i;
  }
  // The last word has no space after it to push it.
  if (i > start) words.push_back(text.substr(start, i - start));
  return words;
}

}  // namespace qm
