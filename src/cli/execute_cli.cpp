/*
 * Turns a command line into the text to print: the first word left after filtering picks a parser,
 * the parser builds a CliRequest, and the client sends it. Parsing ends before the client is used,
 * so a faulty command line costs no request. Errors travel back as CliError values that carry
 * json_mode, so a failure can be printed in the same form as an answer. Help is answered here
 * without a request, and standard input is reached through a reader the caller passes in.
 */
#include "cli/execute_cli.h"

#include "cli/help_text.h"
#include "cli/notify_args.h"
#include "cli/task_commands.h"
#include "cli/text_output.h"
#include "support/utf8.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <unistd.h>

namespace qm::cli {
namespace {

using nlohmann::json;
using Parser = CliResult<CliRequest> (*)(const Words&, bool);

// The notify entry needs a lambda because parse_notify_args has a third, defaulted parameter, and
// a function pointer cannot carry default arguments.
const std::map<std::string, Parser, std::less<>>& command_table() {
  static const std::map<std::string, Parser, std::less<>> table = {
      {"status", parse_status},
      {"summary", parse_summary},
      {"list", parse_list},
      {"add", parse_add},
      {"update", parse_update},
      {"done", parse_done},
      {"delete", parse_delete},
      {"restore", parse_restore},
      {"defer", parse_defer},
      {"subtask", parse_subtask},
      {"notify", [](const Words& w, bool j) { return parse_notify_args(w, j); }},
  };
  return table;
}

std::string render_help(bool json_mode) {
  if (json_mode) return success_envelope(json{{"help", std::string(help_text())}});
  return std::string(help_text());
}

bool is_help_word(const std::string& word) { return word == "help" || word == "--help" || word == "-h"; }

CliResult<CliRequest> parse_command(const std::string& command, const Words& rest, bool json_mode,
                                    const StdinReader& read_stdin) {
  // Kept out of the table because this parser also takes read_stdin, which does not fit the Parser
  // signature.
  if (command == "batch-add") return parse_batch_add(rest, json_mode, read_stdin);
  const auto parser = command_table().find(command);
  if (parser == command_table().end()) {
    return CliError{
        {"UNKNOWN_COMMAND", "Unknown subcommand: " + command + ". Run `quillmere cli help` for usage."},
        json_mode};
  }
  return parser->second(rest, json_mode);
}

}  // namespace

CliResult<std::string> execute_cli_with_stdin(const Words& words, const ai_service::AiHttpClient& client,
                                              const StdinReader& read_stdin) {
  Words kept;
  bool json_mode = false;
  // The filter knows nothing of flag values: `add Tea --notes --json` reaches the parser as `add
  // Tea --notes`, with no value left for the flag.
  for (const auto& word : words) {
    if (word == "--json") {
      json_mode = true;
    } else {
      kept.push_back(word);
    }
  }
  // Tested after the filter, so `--json help` and `help --json` act alike. Later words are not
  // tested: `add --help` goes to the add parser.
  if (kept.empty() || is_help_word(kept.front())) return render_help(json_mode);
  const Words rest(kept.begin() + 1, kept.end());
  auto request = parse_command(kept.front(), rest, json_mode, read_stdin);
  if (!request.ok()) return std::move(request).error();
  const CliRequest& r = request.value();
  // An answer printed whole goes out as the server wrote it; a line of text needs its fields.
  if (json_mode || r.output == TextOutput::Pretty) {
    auto answer = client.request_text(r.method, r.path, r.body);
    if (!answer.ok()) return CliError::from_client(answer.error(), json_mode);
    return json_mode ? success_envelope(std::move(answer).value()) : pretty_json(answer.value());
  }
  const auto answer = client.request(r.method, r.path, r.body);
  if (!answer.ok()) return CliError::from_client(answer.error(), json_mode);
  return render_text(r.output, answer.value());
}

Result<std::string> read_process_stdin() {
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before it gave any bytes, so it is tried again.
      if (errno == EINTR) continue;
      return err(std::strerror(errno));
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  // Checked once over the whole text, because a multi-byte character can be split between two
  // reads.
  if (!is_valid_utf8(content)) return err("stream did not contain valid UTF-8");
  return content;
}

}  // namespace qm::cli
