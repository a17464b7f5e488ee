#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Turns bytes into UTF-8 text, replacing each maximal invalid subsequence with one U+FFFD.
std::string utf8_lossy(std::string_view bytes);

namespace utf8 {

// Length of the well-formed UTF-8 sequence starting at text[i] (1 for ASCII), 0 when the bytes
// there are not well-formed (overlong forms and surrogates included).
std::size_t sequence_length(std::string_view text, std::size_t i);

// Decodes the sequence at text[i]; advances i. Ill-formed bytes decode as U+FFFD, one byte each.
std::uint32_t decode(std::string_view text, std::size_t& i);

void append(std::string& out, std::uint32_t code_point);

}  // namespace utf8
}  // namespace qm
