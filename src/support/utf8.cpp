/*
 * Checks, repairs, decodes and encodes UTF-8. One internal scanner judges the sequence at a
 * position; validation, the lossy copy and the length query call it directly, and decoding goes
 * through the length query, so they agree on what is well-formed. Nothing is kept between calls: a
 * loop's own position, or the caller's, carries the progress.
 */
#include "support/utf8.h"

#include <cstddef>
#include <cstdint>

namespace qm {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at `pos`, or the number of bytes that form its
// maximal invalid subpart, negated (at least -1).
int checked_length(std::string_view s, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  // The lead byte is read without a size check, so pos must lie inside s; the bytes after it are
  // checked.
  const std::uint8_t lead = byte(pos);
  if (lead < 0x80) return 1;
  int need = 0;
  // The lead narrows the range of the second byte: after E0 or F0 a lower value would be an
  // overlong form, after ED a higher one a surrogate, after F4 one beyond U+10FFFF.
  std::uint8_t lo = 0x80;
  std::uint8_t hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return -1;
  }
  for (int k = 1; k <= need; ++k) {
    const std::size_t i = pos + static_cast<std::size_t>(k);
    // k also counts the lead, so -k covers the bytes accepted so far and leaves the offending one
    // for the next scan: E2 82 41 gives -2, and 41 is then read as "A".
    if (i >= s.size()) return -k;
    const std::uint8_t b = byte(i);
    const std::uint8_t min = k == 1 ? lo : 0x80;
    const std::uint8_t max = k == 1 ? hi : 0xBF;
    if (b < min || b > max) return -k;
  }
  return need + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const int len = checked_length(bytes, pos);
    if (len < 0) return false;
    pos += static_cast<std::size_t>(len);
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const int len = checked_length(bytes, pos);
    if (len > 0) {
      out.append(bytes.substr(pos, static_cast<std::size_t>(len)));
      pos += static_cast<std::size_t>(len);
    } else {
      out.append(kReplacement);
      pos += static_cast<std::size_t>(-len);
    }
  }
  return out;
}

namespace utf8 {

std::size_t sequence_length(std::string_view text, std::size_t i) {
  const int len = checked_length(text, i);
  return len > 0 ? static_cast<std::size_t>(len) : 0;
}

std::uint32_t decode(std::string_view text, std::size_t& i) {
  const std::size_t len = sequence_length(text, i);
  if (len == 0) {
    // One byte is skipped here, so E2 82 41 yields two U+FFFD and "A", where utf8_lossy writes a
    // single U+FFFD.
    ++i;
    return 0xFFFD;
  }
  const auto byte = [&](std::size_t k) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[i + k]));
  };
  std::uint32_t cp = len == 1   ? byte(0)
                     : len == 2 ? byte(0) & 0x1F
                     : len == 3 ? byte(0) & 0x0F
                                : byte(0) & 0x07;
  // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (byte(k) & 0x3F);
  i += len;
  return cp;
}

void append(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace utf8
}  // namespace qm
