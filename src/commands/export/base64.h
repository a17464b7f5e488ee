#pragma once

#include "support/result.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qm::commands {

// Lenient Base64 (the standard alphabet): blanks, tabs, line breaks and "=" are skipped
// wherever they stand, trailing bits are dropped; any other byte fails with
// "invalid base64 byte: {value}".
Result<std::vector<std::uint8_t>> decode_base64_bytes(std::string_view text);

}  // namespace qm::commands
