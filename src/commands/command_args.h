#pragma once

#include "shell/call.h"
#include "shell/state_registry.h"
#include "support/json_members.h"
#include "support/json_record.h"
#include "support/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Reads one command's parameters by their keys straight from the call's JSON text, with the
// bridge's failure texts. The caller stops at the first parameter that cannot be read: later
// ones are not read, nothing runs.
class CommandArgs {
 public:
  explicit CommandArgs(const shell::Call& call);
  // `bytes_payload`: the call carried raw bytes instead of a JSON object.
  CommandArgs(std::string_view command, std::string_view args_json, bool bytes_payload = false,
              const shell::StateRegistry* states = nullptr);

  Result<std::string> text(std::string_view key) const;
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  Result<bool> boolean(std::string_view key) const;
  Result<std::optional<bool>> optional_boolean(std::string_view key) const;
  Result<double> number(std::string_view key) const;
  Result<std::optional<double>> optional_number(std::string_view key) const;
  Result<std::optional<std::int64_t>> optional_integer(std::string_view key) const;
  Result<std::vector<std::string>> text_list(std::string_view key) const;
  Result<std::optional<std::vector<std::uint8_t>>> optional_bytes(std::string_view key) const;

  // A record read by its own reader, whose refusal text becomes the reason.
  template <class T>
  Result<T> record(std::string_view key) const {
    Result<std::string_view> value = required_value(key);
    if (!value) return std::move(value).take_error();
    T out{};
    if (auto failure = json::read_text_into(*value, out)) return invalid(key, failure->text);
    return out;
  }

  // A shared state looked up by its type.
  template <class T>
  Result<std::shared_ptr<T>> state(std::string_view key) const {
    std::shared_ptr<T> found = states_ != nullptr ? states_->get<T>() : nullptr;
    if (!found) return invalid(key, "state has not been registered");
    return found;
  }

  const std::string& command() const { return command_; }

 private:
  // The value's text under a key; none when the key is absent (or the arguments are no object).
  Result<std::optional<std::string_view>> lookup(std::string_view key) const;
  // As lookup, but an absent key is the missing-key failure.
  Result<std::string_view> required_value(std::string_view key) const;
  // As lookup, but null counts as absent.
  Result<std::optional<std::string_view>> optional_value(std::string_view key) const;
  // Reads a value's text with `read(cursor, out)`; the reader's refusal becomes the reason.
  template <class T, class Read>
  Result<T> read_as(std::string_view key, std::string_view value, Read read) const;
  template <class T, class Read>
  Result<std::optional<T>> read_optional_as(std::string_view key, Read read) const;
  Error invalid(std::string_view key, std::string_view reason) const;

  std::string command_;
  json::ObjectMembers members_;
  bool bytes_payload_;
  const shell::StateRegistry* states_;
};

}  // namespace qm
