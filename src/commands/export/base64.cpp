/*
 * Decodes Base64 in one pass, shifting six bits per symbol into a small buffer and writing a byte
 * as soon as eight bits are waiting. The first unknown byte fails the whole text.
 */
#include "commands/export/base64.h"

#include <optional>
#include <string>

namespace qm::commands {
namespace {

std::optional<std::uint32_t> symbol_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return std::nullopt;
}

bool is_skipped(unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '='; }

}  // namespace

Result<std::vector<std::uint8_t>> decode_base64_bytes(std::string_view text) {
  std::vector<std::uint8_t> out;
  // Four symbols make three bytes; skipped characters only make this estimate too large.
  out.reserve(text.size() * 3 / 4);
  std::uint32_t buffer = 0;
  unsigned pending = 0;  // bits in `buffer` not yet written: 0, 2, 4 or 6
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_skipped(c)) continue;
    const std::optional<std::uint32_t> value = symbol_value(c);
    if (!value) return err("invalid base64 byte: " + std::to_string(c));
    buffer = ((buffer << 6) | *value) & 0xFFFu;  // never more than 12 live bits
    // For "TW", T (19) leaves 6 bits pending; W (22) makes the buffer 1238 and pending 4, and 1238
    // >> 4 writes 77, the letter M.
    if (pending >= 2) {
      pending -= 2;
      out.push_back(static_cast<std::uint8_t>((buffer >> pending) & 0xFFu));
    } else {
      pending += 6;
    }
  }
  return out;
}

}  // namespace qm::commands
