#include "support/uuid.h"

#include <uuid/uuid.h>

namespace qm {

std::string new_uuid_v4() {
  uuid_t raw;
  uuid_generate_random(raw);
  char text[37];
  uuid_unparse_lower(raw, text);
  return std::string(text, 36);
}

std::string new_uuid_v4_simple() {
  std::string out;
  out.reserve(32);
  for (char c : new_uuid_v4()) {
    if (c != '-') out.push_back(c);
  }
  return out;
}

}  // namespace qm
