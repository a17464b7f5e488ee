/*
 * Reads command parameters out of the call's JSON text in two steps: find the value's text under
 * its key, then parse that text as the wanted type. Required parameters go through
 * `required_value`, optional ones through `optional_value`, and both rest on `lookup`. Failures
 * from either step are worded by `invalid`, so each names the parameter and the command. The
 * object keeps no reading position, so parameters can be asked for in any order.
 */
#include "commands/command_args.h"

#include "shell/app.h"
#include "support/json_reader.h"

#include <limits>

namespace qm {

namespace {

constexpr std::string_view kExpectedString = "a string";
constexpr std::string_view kExpectedBoolean = "a boolean";
constexpr std::string_view kExpectedFloat = "f64";
constexpr std::string_view kExpectedInteger = "i64";
constexpr std::string_view kExpectedByte = "u8";
constexpr std::string_view kExpectedSequence = "a sequence";

// Compares the raw JSON text, in which a string keeps its quotes: the string "null" is therefore
// not taken for null.
bool is_null(std::string_view value) { return value == "null"; }

// A list whose elements `read_element` reads one by one.
template <class Element, class ReadElement>
bool read_list(json::JsonCursor& c, std::vector<Element>& out, ReadElement read_element) {
  if (!c.begin_array(kExpectedSequence)) return false;
  bool more = false;
  while (c.next_element(more) && more) {
    Element element{};
    if (!read_element(c, element)) return false;
    out.push_back(std::move(element));
  }
  // The loop ends both at the list's end and on malformed input; only the cursor's failure state
  // tells them apart.
  return !c.failed();
}

}  // namespace

// A shell call is always treated as carrying JSON. Without an application there is no registry,
// and every `state` lookup then fails as not registered.
CommandArgs::CommandArgs(const shell::Call& call)
    : CommandArgs(call.command, call.args, false, call.app != nullptr ? &call.app->states() : nullptr) {}

CommandArgs::CommandArgs(std::string_view command, std::string_view args_json, bool bytes_payload,
                         const shell::StateRegistry* states)
    : command_(command), members_(args_json), bytes_payload_(bytes_payload), states_(states) {}

// For a missing `id` of `toggle_focus` the text is: invalid args `id` for command `toggle_focus`:
// command toggle_focus missing required key id.
Error CommandArgs::invalid(std::string_view key, std::string_view reason) const {
  return err("invalid args `" + std::string(key) + "` for command `" + command_ +
             "`: " + std::string(reason));
}

Result<std::optional<std::string_view>> CommandArgs::lookup(std::string_view key) const {
  // Raw bytes have no keys, so optional parameters fail here too instead of reading as absent.
  // `state` does not pass through this lookup and is unaffected.
  if (bytes_payload_) {
    return invalid(key, "command " + command_ + " expected a value for key " + std::string(key) +
                            " but the IPC call used a bytes payload");
  }
  return members_.find(key);
}

// Null counts as present here and goes on to the type's reader.
Result<std::string_view> CommandArgs::required_value(std::string_view key) const {
  Result<std::optional<std::string_view>> found = lookup(key);
  if (!found) return std::move(found).take_error();
  if (!*found) return invalid(key, "command " + command_ + " missing required key " + std::string(key));
  return **found;
}

Result<std::optional<std::string_view>> CommandArgs::optional_value(std::string_view key) const {
  Result<std::optional<std::string_view>> found = lookup(key);
  // Both {} and {"quietFilter": null} give none. A failed lookup or any other value falls through
  // to the return below unchanged.
  if (found && *found && is_null(**found)) return std::optional<std::string_view>();
  return found;
}

// This template and the next are defined outside the header, so they can be used only in this
// source file; `record` in the header therefore parses by another route.
template <class T, class Read>
Result<T> CommandArgs::read_as(std::string_view key, std::string_view value, Read read) const {
  json::JsonCursor c(value);
  T out{};
  if (!read(c, out)) return invalid(key, c.failure().text);
  return out;
}

template <class T, class Read>
Result<std::optional<T>> CommandArgs::read_optional_as(std::string_view key, Read read) const {
  Result<std::optional<std::string_view>> value = optional_value(key);
  if (!value) return std::move(value).take_error();
  // Only absence or null gives none. A value of the wrong type is still a failure, so a page's
  // mistake is not silently replaced by a default.
  if (!*value) return std::optional<T>();
  Result<T> read_value = read_as<T>(key, **value, read);
  if (!read_value) return std::move(read_value).take_error();
  return std::optional<T>(std::move(read_value).value());
}

namespace {

bool read_text(json::JsonCursor& c, std::string& out) { return c.read_string(out, kExpectedString); }
bool read_boolean(json::JsonCursor& c, bool& out) { return c.read_bool(out, kExpectedBoolean); }
bool read_number(json::JsonCursor& c, double& out) { return c.read_double(out, kExpectedFloat); }
bool read_integer(json::JsonCursor& c, std::int64_t& out) {
  return c.read_integer(out, std::numeric_limits<std::int64_t>::min(),
                        std::numeric_limits<std::int64_t>::max(), kExpectedInteger);
}
// Reads into a wider type first, with 255 as the limit, so the narrowing cast loses nothing: 255
// is accepted, 256 is refused.
bool read_byte(json::JsonCursor& c, std::uint8_t& out) {
  std::uint64_t value = 0;
  if (!c.read_unsigned(value, 255, kExpectedByte)) return false;
  out = static_cast<std::uint8_t>(value);
  return true;
}

}  // namespace

Result<std::string> CommandArgs::text(std::string_view key) const {
  Result<std::string_view> value = required_value(key);
  if (!value) return std::move(value).take_error();
  return read_as<std::string>(key, *value, read_text);
}

Result<std::optional<std::string>> CommandArgs::optional_text(std::string_view key) const {
  return read_optional_as<std::string>(key, read_text);
}

Result<bool> CommandArgs::boolean(std::string_view key) const {
  Result<std::string_view> value = required_value(key);
  if (!value) return std::move(value).take_error();
  return read_as<bool>(key, *value, read_boolean);
}

Result<std::optional<bool>> CommandArgs::optional_boolean(std::string_view key) const {
  return read_optional_as<bool>(key, read_boolean);
}

Result<double> CommandArgs::number(std::string_view key) const {
  Result<std::string_view> value = required_value(key);
  if (!value) return std::move(value).take_error();
  return read_as<double>(key, *value, read_number);
}

Result<std::optional<double>> CommandArgs::optional_number(std::string_view key) const {
  return read_optional_as<double>(key, read_number);
}

Result<std::optional<std::int64_t>> CommandArgs::optional_integer(std::string_view key) const {
  return read_optional_as<std::int64_t>(key, read_integer);
}

// One element that is not a string fails the whole parameter, and the elements already read are
// discarded. An empty array gives an empty list.
Result<std::vector<std::string>> CommandArgs::text_list(std::string_view key) const {
  Result<std::string_view> value = required_value(key);
  if (!value) return std::move(value).take_error();
  return read_as<std::vector<std::string>>(
      key, *value,
      [](json::JsonCursor& c, std::vector<std::string>& out) { return read_list(c, out, read_text); });
}

// Bytes come as a JSON array of numbers: [137, 80] gives two bytes. An empty array gives an empty
// vector, which stays distinct from the none of an absent key.
Result<std::optional<std::vector<std::uint8_t>>> CommandArgs::optional_bytes(std::string_view key) const {
  return read_optional_as<std::vector<std::uint8_t>>(
      key, [](json::JsonCursor& c, std::vector<std::uint8_t>& out) { return read_list(c, out, read_byte); });
}

}  // namespace qm
