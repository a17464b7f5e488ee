#pragma once

#include <string_view>
#include <vector>

namespace qm {

// Removes Unicode white space (the White_Space property) from both ends of UTF-8 text.
std::string_view trim_unicode(std::string_view text);

// Splits at runs of Unicode white space; no empty words.
std::vector<std::string_view> split_unicode_space(std::string_view text);

}  // namespace qm
