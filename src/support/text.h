#pragma once

#include "support/unicode_trim.h"

#include <string>
#include <string_view>

namespace qm {

inline bool is_blank_unicode(std::string_view text) { return trim_unicode(text).empty(); }

// ASCII letters only; other bytes stay as they are.
std::string ascii_lower(std::string_view text);
bool equals_ascii_ignore_case(std::string_view a, std::string_view b);

// Unicode's full lower-case mapping (root locale); used to compare texts ignoring letter case.
std::string unicode_lower(std::string_view text);
bool contains_ignore_case(std::string_view haystack, std::string_view needle);

// The text as a terminal shows it without acting on it: C0 controls (ESC, CR, LF and the rest)
// and DEL written as \xHH, C1 controls as \u00HH, invalid UTF-8 as U+FFFD; all else unchanged.
std::string with_visible_controls(std::string_view text);

}  // namespace qm
