/*
 * Compares and prepares text at two levels. The ASCII functions work on single bytes and leave
 * multi-byte characters alone; the Unicode ones map whole strings through one shared ICU case map.
 * Text meant for display is first made valid UTF-8 and then has its control characters spelled
 * out.
 */
#include "support/text.h"

#include "support/utf8.h"

#include <unicode/ucasemap.h>

#include <cstdint>
#include <cstdio>

namespace qm {

namespace {

// The root locale's full case mapping (final sigma included). Opened once; mapping through a
// const map is safe from several threads.
const UCaseMap* root_case_map() {
  // A failed open is kept as nullptr and not tried again, so callers must handle a null map.
  static const UCaseMap* map = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* opened = ucasemap_open("", U_FOLD_CASE_DEFAULT, &status);
    return U_SUCCESS(status) ? opened : nullptr;
  }();
  return map;
}

}  // namespace

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool equals_ascii_ignore_case(std::string_view a, std::string_view b) {
  // Besides being a quick answer, equal sizes keep b[i] in range below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string unicode_lower(std::string_view text) {
  const UCaseMap* map = root_case_map();
  // Without a map, or for a text this long, the bytes come back unmapped, and comparisons then
  // depend on letter case.
  if (map == nullptr || text.size() > static_cast<std::size_t>(INT32_MAX / 3)) return std::string(text);
  // Lower case takes at most three times the bytes (a few letters grow when mapped).
  std::string out(text.size() * 3 + 4, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = ucasemap_utf8ToLower(map, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                        static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::string(text);
  // The buffer was sized for the worst case; length is what ICU actually wrote.
  out.resize(static_cast<std::size_t>(length));
  return out;
}

bool contains_ignore_case(std::string_view haystack, std::string_view needle) {
  // An empty needle is found in every haystack.
  return unicode_lower(haystack).find(unicode_lower(needle)) != std::string::npos;
}

std::string with_visible_controls(std::string_view text) {
  const std::string valid = utf8_lossy(text);
  std::string out;
  out.reserve(valid.size());
  std::size_t i = 0;
  while (i < valid.size()) {
    const std::size_t start = i;
    // decode moves i past the character, so start to i spans its bytes, which are copied unchanged
    // unless it is a control.
    const std::uint32_t cp = utf8::decode(valid, i);
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, cp < 0x80 ? "\\x%02x" : "\\u%04x", static_cast<unsigned>(cp));
      out += escaped;
    } else {
      out.append(valid, start, i - start);
    }
  }
  return out;
}

}  // namespace qm
