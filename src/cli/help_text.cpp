/*
 * Holds the usage text that the help command prints as it is or places in a JSON envelope. The
 * text is written by hand, apart from the command table and the parsers, so a new command or flag
 * has to be added here as well.
 */
#include "cli/help_text.h"

namespace qm::cli {

std::string_view help_text() {
  // Static storage keeps the returned view valid after the call. Adjacent literals join into one,
  // so an entry split over two source lines has its line feed only in the last piece.
  static constexpr std::string_view kHelp =
      "Quillmere CLI (talks to running Quillmere desktop app via local HTTP API)\n"
      "\n"
      "Global flags:\n"
      "  --json                 Output machine-readable JSON envelope\n"
      "\n"
      "Commands:\n"
      "  status\n"
      "  summary [--date YYYY-MM-DD]\n"
      "  list [--date YYYY-MM-DD] [--status pending|completed|abandoned] [--priority P0|P1|P2|P3] "
      "[-q|--query TEXT] [--include-deleted]\n"
      "  add <title> [--priority P0..P3] [--est MIN] [--date YYYY-MM-DD] [--start ISO] [--due ISO] "
      "[--notes TEXT] [--subtask TEXT]...\n"
      "  batch-add --stdin | --file <path>\n"
      "  update <id> [--title ...] [--priority ...] [--est MIN|null] [--date ...] [--start ISO|null] "
      "[--due ISO|null] [--notes TEXT|null]\n"
      "  done <id> [--undo]\n"
      "  delete <id>\n"
      "  restore <id>\n"
      "  defer <id> <today|tomorrow|plus_1h|+1h>\n"
      "  notify [<task_id>] [--title TEXT] [--state needs_attention|waiting|focusing] [--message TEXT] "
      "[--app NAME] [--bundle-id ID] [--window TITLE] [--pid N] [--cwd PATH] [--no-detect] "
      "[--no-auto-focus]\n"
      "  subtask add <task_id> <title>\n"
      "  subtask toggle <subtask_id>\n"
      "  subtask delete <subtask_id>\n"
      "  help";
  return kHelp;
}

}  // namespace qm::cli
