/*
 * Turns the first argument into a mode and its client words, then calls the runner for that mode.
 */
#include "lib/mode.h"

namespace qm {

ModeChoice choose_mode(const std::vector<std::string>& args) {
  ModeChoice choice;
  // With only the program path, or no arguments at all, the desktop default stands.
  if (args.size() < 2) return choice;
  const std::string& word = args[1];
  if (word == "mcp") {
    choice.mode = Mode::Mcp;
  } else if (word == "cli") {
    choice.mode = Mode::Cli;
    choice.client_words.assign(args.begin() + 2, args.end());
  } else if (word == "notify") {
    choice.mode = Mode::Cli;
    choice.client_words.push_back("notify");
    // The word itself is kept for the client: "notify hi" gives "notify", "hi", while "cli hi"
    // gives just "hi".
    choice.client_words.insert(choice.client_words.end(), args.begin() + 2, args.end());
  }
  return choice;
}

int run_mode(const ModeChoice& choice, const ModeRunners& runners) {
  switch (choice.mode) {
    case Mode::Mcp:
      return runners.mcp();
    case Mode::Cli:
      return runners.cli(choice.client_words);
    case Mode::Desktop:
      break;
  }
  return runners.desktop();
}

}  // namespace qm
