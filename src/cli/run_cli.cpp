#include "cli/run_cli.h"

#include "cli/execute_cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qm {
namespace {

// True when the text and its line feed reached the stream; errno tells why not.
bool print_line(std::FILE* stream, const std::string& text) {
  errno = 0;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
  return std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

// An answer that could not be written is a failure, told on standard error.
int report_write_failure(int error_number) {
  const cli::CliError error{"IO_ERROR", "write stdout: " + std::string(std::strerror(error_number)), false};
  print_line(stderr, error.format_output());
  return 1;
}

int print_error(const cli::CliError& error) {
  std::FILE* stream = error.json ? stdout : stderr;
  if (!print_line(stream, error.format_output()) && stream == stdout) report_write_failure(errno);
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
  if (!print_line(stdout, outcome.value())) return report_write_failure(errno);
  return 0;
}

}  // namespace qm
