/*
 * Registers the export, import and share-image commands. All three run on workers because they
 * wait for a file dialog, which would otherwise hold up the main thread.
 */
#include "commands/export/export_commands.h"

#include "commands/binder.h"
#include "commands/export/export_to_file.h"
#include "commands/export/import_from_file.h"
#include "commands/export/save_share_image.h"

namespace qm::commands {

void add_export_commands(shell::CommandTable& table) {
  using namespace param;
  // Values reach a body in the order listed here, after the application handle, so each row must
  // match its body's signature.
  add_commands(table, {
                          {"export_to_file",
                           param::bind(export_to_file, kDbState, Text{"format"}, Text{"logicalToday"}),
                           Runs::OnWorker},
                          {"import_from_file", param::bind(import_from_file, kDbState), Runs::OnWorker},
                          {"save_share_image",
                           param::bind(save_share_image, OptionalText{"bytesBase64"}, OptionalBytes{"bytes"},
                                       Text{"defaultName"}),
                           Runs::OnWorker},
                      });
}

}  // namespace qm::commands
