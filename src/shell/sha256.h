#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::shell {

// SHA-256 of the bytes; used for the pages' script hashes in the content security policy.
std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// Standard Base64 with padding.
std::string base64_encode(std::string_view bytes);

// The policy's hash-source form of a script: 'sha256-<Base64 digest>'.
std::string csp_hash_source(std::string_view script);

}  // namespace qm::shell
