/*
 * Turns the words of two commands into request descriptions without sending them. Wrong arguments
 * and unreadable or malformed input come back as errors that carry the run's JSON switch for later
 * printing. The batch text is parsed here, so invalid JSON fails before a request exists.
 */
#include "cli/batch_and_subtask.h"

#include "ai_service/json_text.h"
#include "support/percent_coding.h"
#include "support/utf8.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qm::cli {
namespace {

using nlohmann::json;

Result<std::string> read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return err(std::strerror(errno));
  std::ostringstream content;
  // An empty file sets the fail bit on `content`, not on `in`, so it comes back as an empty string
  // and is left to the JSON parser.
  content << in.rdbuf();
  if (in.bad()) return err(std::strerror(errno));
  std::string text = content.str();
  if (!is_valid_utf8(text)) return err("stream did not contain valid UTF-8");
  return text;
}

}  // namespace

CliResult<CliRequest> parse_batch_add(const Words& words, bool json_mode, const StdinReader& read_stdin) {
  if (words.empty()) return CliError::invalid_args("Usage: batch-add --stdin | --file <path>", json_mode);
  std::optional<std::string> file;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Accepted but not recorded: standard input is the default, and a --file anywhere among the
    // words wins over it. Of several --file flags the last one counts.
    if (words[i] == "--stdin") continue;
    if (words[i] != "--file")
      return CliError::invalid_args("Unknown batch-add argument: " + words[i], json_mode);
    // Moves `i` onto the value, so the loop does not read the path as an argument. "--file
    // --stdin" therefore names a file called "--stdin".
    auto value = next_flag_value(words, i, words[i], json_mode);
    if (!value.ok()) return std::move(value).error();
    file = value.value();
  }
  std::string text;
  if (file) {
    auto content = read_text_file(*file);
    if (!content.ok())
      return CliError::invalid_args("Failed to read " + *file + ": " + content.error(), json_mode);
    text = std::move(content.value());
  } else {
    auto content = read_stdin();
    // A failing standard input is an IO_ERROR, while an unreadable file counts as an invalid
    // argument.
    if (!content.ok()) return CliError{{"IO_ERROR", "Failed to read stdin: " + content.error()}, json_mode};
    text = std::move(content.value());
  }
  auto value = ai_service::parse_json_text(text);
  if (!value.ok()) return CliError::invalid_args("Invalid JSON input: " + value.error(), json_mode);
  return CliRequest{"POST", "/api/v1/tasks/batch", std::move(value).value()};
}

CliResult<CliRequest> parse_subtask(const Words& words, bool json_mode) {
  if (words.empty()) return CliError::invalid_args("Usage: subtask <add|toggle|delete> ...", json_mode);
  const std::string& action = words.front();
  if (action == "add") {
    // The title is exactly one word, so one with blanks must be quoted in the shell.
    if (words.size() != 3) return CliError::invalid_args("Usage: subtask add <task_id> <title>", json_mode);
    // The id is encoded because it becomes part of the path, where a reserved character could
    // change the route; the title travels in the body as it is.
    return CliRequest{"POST", "/api/v1/tasks/" + percent_encode(words[1]) + "/subtasks",
                      json{{"title", words[2]}}};
  }
  if (action == "toggle") {
    if (words.size() != 2) return CliError::invalid_args("Usage: subtask toggle <subtask_id>", json_mode);
    return CliRequest{"POST", "/api/v1/subtasks/" + percent_encode(words[1]) + "/toggle", std::nullopt};
  }
  if (action == "delete") {
    if (words.size() != 2) return CliError::invalid_args("Usage: subtask delete <subtask_id>", json_mode);
    return CliRequest{"DELETE", "/api/v1/subtasks/" + percent_encode(words[1]), std::nullopt};
  }
  return CliError::invalid_args("Unknown subtask subcommand: " + action, json_mode);
}

}  // namespace qm::cli
