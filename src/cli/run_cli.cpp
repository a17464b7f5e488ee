#include "cli/run_cli.h"

#include "cli/execute_cli.h"

#include <algorithm>
#include <cstdio>

namespace qm {
namespace {

void print_line(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

int print_error(const cli::CliError& error) {
  print_line(error.json ? stdout : stderr, error.format_output());
  return 1;
}

}  // namespace

int run_cli(const std::vector<std::string>& words) {
  const bool json_mode = std::find(words.begin(), words.end(), "--json") != words.end();
  // The client comes first, so even "help" needs a data folder.
  auto client = ai_service::AiHttpClient::from_env(process_env());
  if (!client.ok()) return print_error(cli::CliError::from_client(client.error(), json_mode));
  const auto outcome = cli::execute_cli_with_stdin(words, client.value(), cli::read_process_stdin);
  if (!outcome.ok()) return print_error(outcome.error());
  print_line(stdout, outcome.value());
  return 0;
}

}  // namespace qm
