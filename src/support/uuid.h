#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qm {

// A random version-4 UUID in lower-case hyphenated text (36 characters).
std::string new_uuid_v4();
// The same without hyphens: 32 lower-case hexadecimal digits (the access token's form).
std::string new_uuid_v4_simple();

// Version-4 UUIDs for a known number of new rows, their random bytes read from the system in one
// call on first use: one call per UUID was a sixth of a large batch's time. Past the count, one
// read per UUID.
class UuidDraw {
 public:
  explicit UuidDraw(std::size_t count) : count_(count) {}
  std::string next();

 private:
  void draw(std::size_t uuids);

  std::size_t count_;
  std::vector<unsigned char> bytes_;
  std::size_t used_ = 0;
};

}  // namespace qm
