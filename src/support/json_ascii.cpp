#include "support/json_ascii.h"

#include "support/json_plain_bytes.h"
#include "support/json_writer.h"
#include "support/utf8.h"

#include <cstddef>
#include <optional>

namespace qm::json {
namespace {

// The position of the first byte at or above 0x80 from `i` on, or the size.
std::size_t next_high_byte(std::string_view text, std::size_t i) {
  while (i + 8 <= text.size() && eight_ascii_bytes(text.data() + i)) i += 8;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

}  // namespace

std::string ascii_form(std::string_view json) {
  std::string out;
  out.reserve(json.size() + json.size() / 16);
  std::size_t i = 0;
  while (i < json.size()) {
    const std::size_t high = next_high_byte(json, i);
    out.append(json.substr(i, high - i));
    i = high;
    if (i == json.size()) break;
    // Outside its strings JSON text is all ASCII, so every such character is inside a string.
    std::uint32_t c = utf8::decode(json, i);
    if (c >= 0x10000) {
      c -= 0x10000;
      append_unicode_escape(out, 0xD800 + (c >> 10));
      append_unicode_escape(out, 0xDC00 + (c & 0x3FF));
    } else {
      append_unicode_escape(out, c);
    }
  }
  return out;
}

std::optional<std::string> smaller_ascii_form(std::string_view json) {
  // In two-byte units: ASCII bytes and the units of the other characters, one escape each.
  std::size_t ascii = 0, units = 0;
  for (std::size_t i = 0; i < json.size();) {
    const std::size_t high = next_high_byte(json, i);
    ascii += high - i;
    i = high;
    if (i == json.size()) break;
    units += utf8::decode(json, i) >= 0x10000 ? 2 : 1;
  }
  // ascii + 6 units against 2 (ascii + units) bytes.
  if (units == 0 || 4 * units >= ascii) return std::nullopt;
  return ascii_form(json);
}

}  // namespace qm::json
