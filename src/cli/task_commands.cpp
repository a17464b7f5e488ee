/*
 * Parsers that turn the words after a command into an HTTP method, path, optional JSON body and,
 * for some, a kind of text output. They share one pattern: walk the words from left to right, let
 * a known flag take its value, reject unknown flags, and treat what remains as a positional word.
 * The first problem ends the parse with an error, so a half-built request never leaves a parser.
 * Required words are checked after the loop, because flags may stand before or after them.
 */
#include "cli/task_commands.h"

#include "support/percent_coding.h"
#include "support/unicode_trim.h"

#include <map>

namespace qm::cli {
namespace {

using nlohmann::json;

// Percent-encodes the id, which is user input, but not the tail, which callers give as a literal
// such as "/complete".
std::string task_path(const std::string& id, std::string_view tail = "") {
  return "/api/v1/tasks/" + percent_encode(id) + std::string(tail);
}

// Sets the positional slot, or reports the second positional word.
std::optional<CliError> take_positional(std::optional<std::string>& slot, const std::string& word,
                                        bool json_mode) {
  // The slot itself records whether a word was seen, so in `add Buy tea` the word "Buy" fills it
  // and "tea" is reported. A title with spaces must arrive as one word.
  if (slot) return CliError::invalid_args("Unexpected extra positional argument: " + word, json_mode);
  slot = word;
  return std::nullopt;
}

// The value of an "update" field that "null" clears.
json clearable_text(const std::string& value) { return value == "null" ? json(nullptr) : json(value); }

}  // namespace

CliResult<CliRequest> parse_add(const Words& words, bool json_mode) {
  static const std::map<std::string, std::string, std::less<>> kKeys = {{"--priority", "priority"},
                                                                        {"--date", "scheduledDate"},
                                                                        {"--start", "startAt"},
                                                                        {"--due", "dueAt"},
                                                                        {"--notes", "notes"}};
  json body = json::object();
  // Collected apart from the body because --subtask may be repeated and each value is kept in
  // order. The other flags write to one key, where the last value wins.
  json subtasks = json::array();
  std::optional<std::string> title;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Known flags are tested before is_flag_like, which would otherwise report them as unknown.
    if (kKeys.contains(word) || word == "--est" || word == "--subtask") {
      auto value = next_flag_value(words, i, word, json_mode);
      if (!value.ok()) return std::move(value).error();
      if (word == "--est") {
        const auto minutes = parse_signed_integer(value.value());
        if (!minutes) return CliError::invalid_args("Invalid --est integer: " + value.value(), json_mode);
        body["estimatedMin"] = *minutes;
      } else if (word == "--subtask") {
        subtasks.push_back(value.value());
      } else {
        // The lookup cannot fail here: --est and --subtask are handled above, so the word is a key
        // of kKeys.
        body[kKeys.find(word)->second] = value.value();
      }
    } else if (is_flag_like(word)) {
      return CliError::invalid_args("Unknown add flag: " + word, json_mode);
    } else if (auto extra = take_positional(title, word, json_mode)) {
      return *extra;
    }
  }
  // A missing title and a blank one both end as an empty view and get the same usage error. A
  // title such as "  Buy tea " is sent as "Buy tea".
  const std::string_view trimmed = title ? trim_unicode(*title) : std::string_view();
  if (trimmed.empty()) return CliError::invalid_args("Usage: add <title> [flags]", json_mode);
  body["title"] = std::string(trimmed);
  // The key is left out when no subtask was given, so no empty array is sent.
  if (!subtasks.empty()) body["subtasks"] = subtasks;
  return CliRequest{"POST", "/api/v1/tasks", body};
}

// Sends only the fields that were named. Leaving a flag out and giving it "null" therefore differ:
// the first omits the key, the second sends a JSON null.
CliResult<CliRequest> parse_update(const Words& words, bool json_mode) {
  static const std::map<std::string, std::string, std::less<>> kTextKeys = {
      {"--title", "title"}, {"--priority", "priority"}, {"--date", "scheduledDate"}};
  static const std::map<std::string, std::string, std::less<>> kClearableKeys = {
      {"--start", "startAt"}, {"--due", "dueAt"}, {"--notes", "notes"}};
  json body = json::object();
  std::optional<std::string> id;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const auto text_key = kTextKeys.find(word);
    const auto clearable_key = kClearableKeys.find(word);
    if (text_key != kTextKeys.end() || clearable_key != kClearableKeys.end() || word == "--est") {
      auto value = next_flag_value(words, i, word, json_mode);
      if (!value.ok()) return std::move(value).error();
      if (text_key != kTextKeys.end()) {
        // These fields have no clearing form, so `--title null` sends the four-letter text. Unlike
        // in parse_add, the title is not trimmed.
        body[text_key->second] = value.value();
      } else if (clearable_key != kClearableKeys.end()) {
        body[clearable_key->second] = clearable_text(value.value());
      } else if (value.value() == "null") {
        body["estimatedMin"] = nullptr;
      } else {
        const auto minutes = parse_signed_integer(value.value());
        if (!minutes) return CliError::invalid_args("Invalid --est value: " + value.value(), json_mode);
        body["estimatedMin"] = *minutes;
      }
    } else if (is_flag_like(word)) {
      return CliError::invalid_args("Unknown update flag: " + word, json_mode);
    } else if (auto extra = take_positional(id, word, json_mode)) {
      return *extra;
    }
  }
  // Only the id is required; without flags the request carries an empty object.
  if (!id) return CliError::invalid_args("Usage: update <id> [flags]", json_mode);
  return CliRequest{"PATCH", task_path(*id), body};
}

CliResult<CliRequest> parse_list(const Words& words, bool json_mode) {
  static const std::map<std::string, std::string, std::less<>> kQueryKeys = {
      {"--date", "date"}, {"--status", "status"}, {"--priority", "priority"}, {"-q", "q"}, {"--query", "q"}};
  std::string query;
  // Puts the separator before each part but the first: `--status pending -q tea --include-deleted`
  // gives "status=pending&q=tea&include_deleted=true". A repeated flag adds a second part instead
  // of replacing the first.
  const auto add_part = [&](const std::string& part) { query += (query.empty() ? "" : "&") + part; };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--include-deleted") {
      add_part("include_deleted=true");
    } else if (const auto key = kQueryKeys.find(word); key != kQueryKeys.end()) {
      auto value = next_flag_value(words, i, word, json_mode);
      if (!value.ok()) return std::move(value).error();
      // Only the value is encoded; the keys come from the table and the "=" must stay a separator.
      add_part(key->second + "=" + percent_encode(value.value()));
    } else {
      // This command has no positional words, so a plain word ends up here too.
      return CliError::invalid_args("Unknown list flag: " + word, json_mode);
    }
  }
  // The "?" is added only when there is something to follow it.
  return CliRequest{"GET", query.empty() ? "/api/v1/tasks" : "/api/v1/tasks?" + query, std::nullopt,
                    TextOutput::TaskLines};
}

CliResult<CliRequest> parse_summary(const Words& words, bool json_mode) {
  std::optional<std::string> date;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--date") {
      auto value = next_flag_value(words, i, word, json_mode);
      if (!value.ok()) return std::move(value).error();
      date = value.value();
    } else if (word.starts_with("--date=")) {
      // 7 is the length of "--date=", so "--date=2025-01-02" leaves "2025-01-02". A bare "--date="
      // gives an empty date, which still counts as given and puts the parameter in the path.
      date = word.substr(7);
    } else {
      return CliError::invalid_args("Unexpected argument: " + word, json_mode);
    }
  }
  const std::string path = date ? "/api/v1/summary?date=" + percent_encode(*date) : "/api/v1/summary";
  return CliRequest{"GET", path, std::nullopt, TextOutput::SummaryLine};
}

CliResult<CliRequest> parse_status(const Words& words, bool json_mode) {
  if (!words.empty()) return CliError::invalid_args("status takes no extra arguments", json_mode);
  return CliRequest{"GET", "/api/v1/health", std::nullopt, TextOutput::StatusLine};
}

CliResult<DoneArgs> parse_done_args(const Words& words, bool json_mode) {
  DoneArgs args;
  std::optional<std::string> id;
  // No flag here takes a value, so a plain loop over the words is enough.
  for (const std::string& word : words) {
    if (word == "--undo") {
      args.undo = true;
    } else if (is_flag_like(word)) {
      return CliError::invalid_args("Unknown done flag: " + word, json_mode);
    } else if (id) {
      return CliError::invalid_args("Unexpected argument: " + word, json_mode);
    } else {
      id = word;
    }
  }
  if (!id) return CliError::invalid_args("Usage: done <id> [--undo]", json_mode);
  args.id = *id;
  return args;
}

CliResult<CliRequest> parse_done(const Words& words, bool json_mode) {
  auto args = parse_done_args(words, json_mode);
  if (!args.ok()) return std::move(args).error();
  // The flag is inverted into the body: `done 7` sends completed as true and `done 7 --undo` as
  // false, both to the same path.
  return CliRequest{"POST", task_path(args.value().id, "/complete"), json{{"completed", !args.value().undo}}};
}

CliResult<CliRequest> parse_delete(const Words& words, bool json_mode) {
  // The second argument describes the expected form of the command.
  auto id = require_single_positional(words, "delete <id>", json_mode);
  if (!id.ok()) return std::move(id).error();
  return CliRequest{"POST", task_path(id.value(), "/delete"), std::nullopt};
}

CliResult<CliRequest> parse_restore(const Words& words, bool json_mode) {
  auto id = require_single_positional(words, "restore <id>", json_mode);
  if (!id.ok()) return std::move(id).error();
  return CliRequest{"POST", task_path(id.value(), "/restore"), std::nullopt};
}

CliResult<CliRequest> parse_defer(const Words& words, bool json_mode) {
  // Both words are taken by position with no flag test, and the mode is passed on unchecked.
  if (words.size() != 2) {
    return CliError::invalid_args("Usage: defer <id> <today|tomorrow|plus_1h|+1h>", json_mode);
  }
  return CliRequest{"POST", task_path(words[0], "/defer"), json{{"mode", words[1]}}};
}

}  // namespace qm::cli
