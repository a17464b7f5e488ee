#pragma once

#include <string>
#include <string_view>

namespace qm {

// Decodes %XX escapes; with `plus_as_space` a "+" becomes a blank (query strings). Malformed
// escapes stay as they are; bytes that are not UTF-8 become U+FFFD.
std::string percent_decode(std::string_view text, bool plus_as_space);

// Escapes everything but RFC 3986's unreserved characters, so the result is one path segment
// or one query value.
std::string percent_encode(std::string_view text);

}  // namespace qm
