#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::json {

// The members of a JSON object text, each key with the text of its value, found in one pass
// that builds nothing else. A text that is not one well-formed object has no members.
class ObjectMembers {
 public:
  explicit ObjectMembers(std::string_view text);

  bool is_object() const { return is_object_; }
  // The value's text under the key (the last one when a key is repeated), or none.
  std::optional<std::string_view> find(std::string_view key) const;

 private:
  bool is_object_ = false;
  std::vector<std::pair<std::string, std::string_view>> members_;
};

}  // namespace qm::json
