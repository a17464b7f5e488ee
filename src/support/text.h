#pragma once

#include <string>
#include <string_view>

namespace qm {

// Trims white space as Unicode defines it (White_Space: tabs, line breaks, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000, blanks) at both ends.
std::string_view trim_unicode(std::string_view text);
bool is_blank_unicode(std::string_view text);  // empty after trimming

// ASCII letters only; other bytes stay as they are.
std::string ascii_lower(std::string_view text);
bool equals_ascii_ignore_case(std::string_view a, std::string_view b);

// Lower-cases letters of the Latin, Greek, Cyrillic and Armenian scripts and the full-width
// Latin letters; other characters stay. Used to compare texts ignoring letter case.
std::string unicode_lower(std::string_view text);
bool contains_ignore_case(std::string_view haystack, std::string_view needle);

}  // namespace qm
