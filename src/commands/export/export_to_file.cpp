/*
 * Exports the store to a file the user picks, in three steps: check the day, build the text under
 * the database lock, then show the dialog and write. The lock is released before the dialog opens,
 * so a user who takes long to choose does not block other store users. The reply is the written
 * path, or null after a cancel.
 */
#include "commands/export/export_to_file.h"

#include "commands/command_reply.h"
#include "commands/export/file_dialog_steps.h"
#include "support/time.h"

namespace qm::commands {
namespace {

// Carries everything the dialog step needs, so that step never touches the database.
struct ExportContent {
  std::string text;
  shell::FileDialogOptions dialog;
};

Result<ExportContent> export_content(DbState& state, const std::string& format, const std::string& day) {
  auto db = state.lock();
  if (!db) return std::move(db).take_error();
  // Only "md" selects Markdown; any other format gives the JSON backup. The day shapes the
  // Markdown text, but for JSON it enters only the proposed file name.
  const bool markdown = format == "md";
  Result<std::string> text = markdown ? (*db)->export_markdown(day) : (*db)->export_json();
  if (!text) return std::move(text).take_error();
  ExportContent content{std::move(text).value(), {}};
  content.dialog.filters = {markdown ? shell::FileFilter{"Markdown", {"md"}}
                                     : shell::FileFilter{"JSON", {"json"}}};
  content.dialog.default_name = markdown ? "Quillmere-" + day + ".md" : "Quillmere-backup-" + day + ".json";
  return content;
}

// The dialog and the write; null when the user cancelled.
Result<json::Text> save_where_the_user_says(shell::App& app, ExportContent content) {
  content.dialog.parent = dialog_parent(app);
  // The outer result reports a dialog that failed; an empty optional inside it means the user
  // cancelled, which is not an error.
  Result<std::optional<std::string>> chosen = app.dialogs().save_file(content.dialog);
  if (!chosen) return err("export dialog task failed: " + chosen.error());
  if (!*chosen) return reply_value(nullptr);
  Result<std::string> path = chosen_path(**chosen, "invalid export path");
  if (!path) return std::move(path).take_error();
  if (Status written = write_file_in_place(*path, content.text); !written) {
    return err("write export file: " + written.error());
  }
  return reply_value(path_reply_text(*path));
}

}  // namespace

Result<json::Text> export_to_file(shell::App& app, const std::shared_ptr<DbState>& state,
                                  const std::string& format, const std::string& logical_today) {
  // The day goes into a proposed file name: it must be a date, never a path.
  if (!parse_date(logical_today)) return err("invalid logical_today: " + describe_date_error(logical_today));
  // Built before the dialog opens: a store failure is reported without asking for a path, and the
  // file holds the data as it was at this point, not at the time of saving.
  Result<ExportContent> content = export_content(*state, format, logical_today);
  if (!content) return std::move(content).take_error();
  // The outer result tells whether the blocking task ran, the inner one is the command's own
  // answer. The lambda is mutable so that the captured content can be moved out.
  Result<Result<json::Text>> saved =
      app.runtime().run_blocking([&app, content = std::move(content).value()]() mutable {
        return save_where_the_user_says(app, std::move(content));
      });
  if (!saved) return err("export dialog task failed: " + saved.error());
  return std::move(saved).value();
}

}  // namespace qm::commands
