#pragma once

#include <cstdint>
#include <cstring>

namespace qm::json {

// True when none of the eight bytes at `bytes` is at or above 0x80.
inline bool eight_ascii_bytes(const char* bytes) {
  std::uint64_t w;
  std::memcpy(&w, bytes, sizeof w);
  return (w & 0x8080808080808080u) == 0;
}

// True when the eight bytes at `bytes` stand in a JSON string as they are: none is a control
// character, '"', '\' or a byte of a multi-byte sequence (which needs a look of its own).
inline bool eight_plain_bytes(const char* bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  std::uint64_t w;
  std::memcpy(&w, bytes, sizeof w);
  const auto has_zero_byte = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHigh) != 0; };
  // With no byte at or above 0x80, a byte below 0x20 is one that borrows when 0x20 is taken off.
  return eight_ascii_bytes(bytes) && ((w - 0x20 * kOnes) & ~w & kHigh) == 0 &&
         !has_zero_byte(w ^ ('"' * kOnes)) && !has_zero_byte(w ^ ('\\' * kOnes));
}

}  // namespace qm::json
