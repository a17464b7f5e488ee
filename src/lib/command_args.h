#pragma once

#include "support/result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// What a page call carries besides its name: normally one JSON object of arguments; a call can
// instead carry raw bytes, which no command of ours accepts.
struct CallPayload {
  nlohmann::json json;
  bool is_bytes = false;

  static CallPayload of_json(nlohmann::json value) { return CallPayload{std::move(value), false}; }
  static CallPayload of_bytes() { return CallPayload{nullptr, true}; }
};

// Reads one command's parameters by their keys, with the bridge's failure texts. Every reader
// refuses the first bad parameter; the caller stops there and runs nothing.
class CommandArgs {
 public:
  CommandArgs(std::string_view command, const CallPayload& payload);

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
  Result<T> record(std::string_view key,
                   const std::function<Result<T>(const nlohmann::json&)>& read) const {
    Result<const nlohmann::json*> value = required_value(key);
    if (!value) return std::move(value).take_error();
    Result<T> parsed = read(**value);
    if (!parsed) return invalid(key, parsed.error());
    return parsed;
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
  const CallPayload& payload_;
};

// Serde-style descriptions used inside the "invalid type" and "invalid value" reasons.
std::string describe_json_value(const nlohmann::json& value);
std::string invalid_type_reason(const nlohmann::json& found, std::string_view expected);
std::string invalid_value_reason(const nlohmann::json& found, std::string_view expected);

}  // namespace qm
