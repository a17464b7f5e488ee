/*
 * Makes random version-4 UUIDs as text, either singly through libuuid or in batches from a buffer
 * of system random bytes. The batch class fills its buffer when a UUID is asked for and none is
 * left, then hands out 16 bytes at a time, setting the version and variant bits as it writes the
 * text.
 */
#include "support/uuid.h"

#include <uuid/uuid.h>

#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace qm {

namespace {

constexpr std::size_t kUuidBytes = sizeof(uuid_t);

std::string uuid_text(const unsigned char* raw) {
  uuid_t bytes;
  std::memcpy(bytes, raw, kUuidBytes);
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // 36 characters and the terminating NUL.
  char text[37];
  uuid_unparse_lower(bytes, text);
  return std::string(text, 36);
}

}  // namespace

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

void UuidDraw::draw(std::size_t uuids) {
  bytes_.resize(uuids * kUuidBytes);
  used_ = 0;
  std::size_t filled = 0;
  // getrandom may return fewer bytes than asked or be interrupted, so the loop goes on from what
  // it has.
  while (filled < bytes_.size()) {
    ssize_t got = getrandom(bytes_.data() + filled, bytes_.size() - filled, 0);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got < 0 && errno != EINTR) {
      break;
    }
  }
  // Where the call is refused, the library's own source fills the rest, one UUID at a time.
  for (std::size_t at = filled / kUuidBytes * kUuidBytes; at < bytes_.size(); at += kUuidBytes) {
    uuid_t raw;
    uuid_generate_random(raw);
    std::memcpy(bytes_.data() + at, raw, kUuidBytes);
  }
}

std::string UuidDraw::next() {
  // An empty buffer equals used_ at 0, so the first call draws the batch; later draws fetch one.
  if (used_ == bytes_.size()) draw(count_ > 0 ? count_ : 1);
  count_ = 1;
  std::string id = uuid_text(bytes_.data() + used_);
  used_ += kUuidBytes;
  return id;
}

}  // namespace qm
