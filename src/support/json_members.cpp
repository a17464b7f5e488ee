/*
 * Indexes a JSON object's members by walking it with JsonCursor, and answers lookups from that
 * list.
 */
#include "support/json_members.h"

#include "support/json_reader.h"

namespace qm::json {

// The stored values are views into the text, so it must outlive this object.
ObjectMembers::ObjectMembers(std::string_view text) {
  JsonCursor c(text);
  if (c.peek_kind() != Next::Object || !c.begin_object("a map")) return;
  std::string key;
  bool more = false;
  while (c.next_member(key, more) && more) {
    c.skip_whitespace();
    const std::size_t start = c.offset();
    if (!c.skip_value()) break;
    members_.emplace_back(std::move(key), text.substr(start, c.offset() - start));
  }
  // An error anywhere, even after the closing brace, drops the members already gathered.
  if (c.failed() || !c.expect_end()) {
    members_.clear();
    return;
  }
  is_object_ = true;
}

std::optional<std::string_view> ObjectMembers::find(std::string_view key) const {
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    if (it->first == key) return it->second;
  }
  return std::nullopt;
}

}  // namespace qm::json
