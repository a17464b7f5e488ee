#pragma once

#include <string>

namespace qm {

// A random version-4 UUID in lower-case hyphenated text (36 characters).
std::string new_uuid_v4();
// The same without hyphens: 32 lower-case hexadecimal digits (the access token's form).
std::string new_uuid_v4_simple();

}  // namespace qm
