/*
 * Turns the words after "notify" into a POST request in two passes. The scan first collects flags
 * and the optional task id without building any JSON; the body is then filled from those words,
 * and detected values go only into keys still absent. That order is what makes an explicit flag
 * win over detection. The task id decides the path: with one the request goes to that task,
 * without one to the general focus endpoint.
 */
#include "cli/notify_args.h"

#include "support/percent_coding.h"

#include <map>

namespace qm::cli {
namespace {

using nlohmann::json;

// The result of the scan. An unset pid or task_id means the word was not given, which the body
// building relies on.
struct NotifyWords {
  std::optional<std::string> task_id;
  std::map<std::string, std::string> texts;  // body key -> flag value, for the text flags
  std::optional<std::int64_t> pid;
  bool detect = true;
  bool auto_focus = true;
};

// Maps each text flag to its body key. Two spellings may share a key: with `-m a --message b` both
// write "message", and the later value, "b", stays.
const std::map<std::string, std::string, std::less<>>& text_flag_keys() {
  static const std::map<std::string, std::string, std::less<>> keys = {{"--title", "title"},
                                                                       {"--state", "state"},
                                                                       {"--message", "message"},
                                                                       {"-m", "message"},
                                                                       {"--app", "sourceApp"},
                                                                       {"--bundle-id", "sourceBundleId"},
                                                                       {"--window", "sourceWindowTitle"},
                                                                       {"--cwd", "sourceCwd"}};
  return keys;
}

CliResult<NotifyWords> scan(const Words& words, bool json_mode) {
  NotifyWords out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const auto key = text_flag_keys().find(word);
    // --pid shares the value reading but not the table, since its value must become a number.
    if (key != text_flag_keys().end() || word == "--pid") {
      auto value = next_flag_value(words, i, word, json_mode);
      if (!value.ok()) return std::move(value).error();
      if (key != text_flag_keys().end()) {
        out.texts[key->second] = value.value();
        continue;
      }
      out.pid = parse_signed_integer(value.value());
      if (!out.pid) return CliError::invalid_args("Invalid --pid integer: " + value.value(), json_mode);
    } else if (word == "--no-detect") {
      out.detect = false;
    } else if (word == "--no-auto-focus") {
      out.auto_focus = false;
    } else if (is_flag_like(word)) {
      return CliError::invalid_args("Unknown notify flag: " + word, json_mode);
    } else if (out.task_id) {
      return CliError::invalid_args("Unexpected extra positional argument: " + word, json_mode);
    } else {
      out.task_id = word;
    }
  }
  return out;
}

// Fills a gap and never overwrites: after `--app Foo`, a detected source_app is dropped, while a
// detected folder is still added if --cwd was not given.
void put_if(json& body, const char* key, const std::optional<std::string>& value) {
  if (value && !body.contains(key)) body[key] = *value;
}

}  // namespace

CliResult<CliRequest> parse_notify_args(const Words& words, bool json_mode, const SourceDetector& detect) {
  auto scanned = scan(words, json_mode);
  if (!scanned.ok()) return std::move(scanned).error();
  const NotifyWords& w = scanned.value();
  json body = json::object();
  for (const auto& [key, value] : w.texts) body[key] = value;
  // Set after the text flags are copied, so a given --state is kept.
  if (!body.contains("state")) body["state"] = "needs_attention";
  body["autoFocus"] = w.auto_focus;
  if (w.pid) body["sourcePid"] = *w.pid;
  if (w.detect) {
    const source_window::SourceWindowMeta found = detect();
    put_if(body, "sourceApp", found.source_app);
    put_if(body, "sourceBundleId", found.source_bundle_id);
    put_if(body, "sourceWindowTitle", found.source_window_title);
    put_if(body, "sourceCwd", found.source_cwd);
    // The same rule as put_if, written out because the pid is a number.
    if (found.source_pid && !body.contains("sourcePid")) body["sourcePid"] = *found.source_pid;
  }
  // The id comes straight from the command line, so it is percent-encoded before it becomes part
  // of the path.
  const std::string path =
      w.task_id ? "/api/v1/tasks/" + percent_encode(*w.task_id) + "/notify" : "/api/v1/focus/notify";
  return CliRequest{"POST", path, body};
}

}  // namespace qm::cli
