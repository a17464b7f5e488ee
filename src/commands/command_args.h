#pragma once

#include "shell/call.h"
#include "shell/state_registry.h"
#include "support/json_generic.h"
#include "support/result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Reads one command's parameters by their keys, with the bridge's failure texts. The caller
// stops at the first parameter that cannot be read: later ones are not read, nothing runs.
class CommandArgs {
 public:
  explicit CommandArgs(const shell::Call& call);
  // `bytes_payload`: the call carried raw bytes instead of a JSON object.
  CommandArgs(std::string_view command, const nlohmann::json& args, bool bytes_payload = false,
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
    Result<const nlohmann::json*> value = required_value(key);
    if (!value) return std::move(value).take_error();
    Result<T> parsed = json::read_value<T>(**value);
    if (!parsed) return invalid(key, parsed.error());
    return parsed;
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
  // The value under a key; nullptr when the key is absent (or the arguments are no object).
  Result<const nlohmann::json*> lookup(std::string_view key) const;
  // As lookup, but an absent key is the missing-key failure.
  Result<const nlohmann::json*> required_value(std::string_view key) const;
  // As lookup, but null counts as absent.
  Result<const nlohmann::json*> optional_value(std::string_view key) const;
  Error invalid(std::string_view key, std::string_view reason) const;

  std::string command_;
  const nlohmann::json& args_;
  bool bytes_payload_;
  const shell::StateRegistry* states_;
};

// Serde-style descriptions used inside the "invalid type" and "invalid value" reasons.
std::string describe_json_value(const nlohmann::json& value);
std::string invalid_type_reason(const nlohmann::json& found, std::string_view expected);
std::string invalid_value_reason(const nlohmann::json& found, std::string_view expected);

}  // namespace qm
