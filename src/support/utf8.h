#pragma once

#include <string>
#include <string_view>

namespace qm {

// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Turns bytes into UTF-8 text, replacing each maximal invalid subsequence with one U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace qm
