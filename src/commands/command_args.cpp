#include "commands/command_args.h"

#include "shell/app.h"

#include <limits>

namespace qm {

namespace {

constexpr std::string_view kExpectedString = "a string";
constexpr std::string_view kExpectedBoolean = "a boolean";
constexpr std::string_view kExpectedFloat = "f64";
constexpr std::string_view kExpectedInteger = "i64";
constexpr std::string_view kExpectedByte = "u8";
constexpr std::string_view kExpectedSequence = "a sequence";

}  // namespace

std::string describe_json_value(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "boolean `" + value.dump() + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
      return "string " + value.dump();
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::string invalid_type_reason(const nlohmann::json& found, std::string_view expected) {
  return "invalid type: " + describe_json_value(found) + ", expected " + std::string(expected);
}

std::string invalid_value_reason(const nlohmann::json& found, std::string_view expected) {
  return "invalid value: " + describe_json_value(found) + ", expected " + std::string(expected);
}

CommandArgs::CommandArgs(const shell::Call& call)
    : CommandArgs(call.command, call.args, false, call.app != nullptr ? &call.app->states() : nullptr) {}

CommandArgs::CommandArgs(std::string_view command, const nlohmann::json& args, bool bytes_payload,
                         const shell::StateRegistry* states)
    : command_(command), args_(args), bytes_payload_(bytes_payload), states_(states) {}

Error CommandArgs::invalid(std::string_view key, std::string_view reason) const {
  return err("invalid args `" + std::string(key) + "` for command `" + command_ +
             "`: " + std::string(reason));
}

Result<const nlohmann::json*> CommandArgs::lookup(std::string_view key) const {
  if (bytes_payload_) {
    return invalid(key, "command " + command_ + " expected a value for key " + std::string(key) +
                            " but the IPC call used a bytes payload");
  }
  if (!args_.is_object()) return static_cast<const nlohmann::json*>(nullptr);
  auto it = args_.find(key);
  if (it == args_.end()) return static_cast<const nlohmann::json*>(nullptr);
  return &*it;
}

Result<const nlohmann::json*> CommandArgs::required_value(std::string_view key) const {
  Result<const nlohmann::json*> found = lookup(key);
  if (found && *found == nullptr) {
    return invalid(key, "command " + command_ + " missing required key " + std::string(key));
  }
  return found;
}

Result<const nlohmann::json*> CommandArgs::optional_value(std::string_view key) const {
  Result<const nlohmann::json*> found = lookup(key);
  if (found && *found != nullptr && (*found)->is_null()) return static_cast<const nlohmann::json*>(nullptr);
  return found;
}

Result<std::string> CommandArgs::text(std::string_view key) const {
  Result<const nlohmann::json*> value = required_value(key);
  if (!value) return std::move(value).take_error();
  if (!(*value)->is_string()) return invalid(key, invalid_type_reason(**value, kExpectedString));
  return (*value)->get<std::string>();
}

Result<std::optional<std::string>> CommandArgs::optional_text(std::string_view key) const {
  Result<const nlohmann::json*> value = optional_value(key);
  if (!value) return std::move(value).take_error();
  if (*value == nullptr) return std::optional<std::string>();
  if (!(*value)->is_string()) return invalid(key, invalid_type_reason(**value, kExpectedString));
  return std::optional<std::string>((*value)->get<std::string>());
}

Result<bool> CommandArgs::boolean(std::string_view key) const {
  Result<const nlohmann::json*> value = required_value(key);
  if (!value) return std::move(value).take_error();
  if (!(*value)->is_boolean()) return invalid(key, invalid_type_reason(**value, kExpectedBoolean));
  return (*value)->get<bool>();
}

Result<std::optional<bool>> CommandArgs::optional_boolean(std::string_view key) const {
  Result<const nlohmann::json*> value = optional_value(key);
  if (!value) return std::move(value).take_error();
  if (*value == nullptr) return std::optional<bool>();
  if (!(*value)->is_boolean()) return invalid(key, invalid_type_reason(**value, kExpectedBoolean));
  return std::optional<bool>((*value)->get<bool>());
}

Result<double> CommandArgs::number(std::string_view key) const {
  Result<const nlohmann::json*> value = required_value(key);
  if (!value) return std::move(value).take_error();
  if (!(*value)->is_number()) return invalid(key, invalid_type_reason(**value, kExpectedFloat));
  return (*value)->get<double>();
}

Result<std::optional<double>> CommandArgs::optional_number(std::string_view key) const {
  Result<const nlohmann::json*> value = optional_value(key);
  if (!value) return std::move(value).take_error();
  if (*value == nullptr) return std::optional<double>();
  if (!(*value)->is_number()) return invalid(key, invalid_type_reason(**value, kExpectedFloat));
  return std::optional<double>((*value)->get<double>());
}

Result<std::optional<std::int64_t>> CommandArgs::optional_integer(std::string_view key) const {
  Result<const nlohmann::json*> value = optional_value(key);
  if (!value) return std::move(value).take_error();
  if (*value == nullptr) return std::optional<std::int64_t>();
  const nlohmann::json& v = **value;
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return invalid(key, invalid_value_reason(v, kExpectedInteger));
    }
    return std::optional<std::int64_t>(static_cast<std::int64_t>(v.get<std::uint64_t>()));
  }
  if (!v.is_number_integer()) return invalid(key, invalid_type_reason(v, kExpectedInteger));
  return std::optional<std::int64_t>(v.get<std::int64_t>());
}

Result<std::vector<std::string>> CommandArgs::text_list(std::string_view key) const {
  Result<const nlohmann::json*> value = required_value(key);
  if (!value) return std::move(value).take_error();
  if (!(*value)->is_array()) return invalid(key, invalid_type_reason(**value, kExpectedSequence));
  std::vector<std::string> texts;
  texts.reserve((*value)->size());
  for (const nlohmann::json& element : **value) {
    if (!element.is_string()) return invalid(key, invalid_type_reason(element, kExpectedString));
    texts.push_back(element.get<std::string>());
  }
  return texts;
}

Result<std::optional<std::vector<std::uint8_t>>> CommandArgs::optional_bytes(std::string_view key) const {
  using Bytes = std::vector<std::uint8_t>;
  Result<const nlohmann::json*> value = optional_value(key);
  if (!value) return std::move(value).take_error();
  if (*value == nullptr) return std::optional<Bytes>();
  if (!(*value)->is_array()) return invalid(key, invalid_type_reason(**value, kExpectedSequence));
  Bytes bytes;
  bytes.reserve((*value)->size());
  for (const nlohmann::json& element : **value) {
    if (!element.is_number_integer()) return invalid(key, invalid_type_reason(element, kExpectedByte));
    // Unsigned and signed JSON integers both land here; compare without narrowing first.
    const bool negative = element.is_number_unsigned() ? false : element.get<std::int64_t>() < 0;
    if (negative || element.get<std::uint64_t>() > 255) {
      return invalid(key, invalid_value_reason(element, kExpectedByte));
    }
    bytes.push_back(static_cast<std::uint8_t>(element.get<std::uint64_t>()));
  }
  return std::optional<Bytes>(std::move(bytes));
}

}  // namespace qm
