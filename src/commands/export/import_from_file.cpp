#include "commands/export/import_from_file.h"

#include "commands/command_reply.h"
#include "commands/events.h"
#include "commands/export/file_dialog_steps.h"
#include "commands/settings/save_settings.h"
#include "commands/settings/sync_api_server.h"
#include "window/global_shortcuts.h"
#include "window/tray_menu.h"
#include "window/window_modes.h"

namespace qm::commands {
namespace {

// Far above any export of a real store; a larger file is no export.
constexpr std::size_t kMostImportBytes = std::size_t{512} << 20;

// The chosen file's text; none when the user cancelled.
Result<std::optional<std::string>> read_chosen_file(shell::App& app) {
  shell::FileDialogOptions dialog;
  dialog.filters = {shell::FileFilter{"JSON", {"json"}}};
  dialog.parent = dialog_parent(app);
  Result<std::optional<std::string>> chosen = app.dialogs().open_file(dialog);
  if (!chosen) return err("import dialog task failed: " + chosen.error());
  if (!*chosen) return std::optional<std::string>{};
  Result<std::string> path = chosen_path(**chosen, "invalid import path");
  if (!path) return std::move(path).take_error();
  Result<std::string> text = read_utf8_file(*path, kMostImportBytes);
  if (!text) return err("read import file: " + text.error());
  return std::optional<std::string>(std::move(text).value());
}

struct Imported {
  ImportOutcome outcome;
  std::optional<Settings> settings;  // none when they could not be read back
  std::optional<Settings> before;    // the settings the import replaced, when they could be read
};

Result<Imported> import_under_lock(DbState& state, const std::string& text) {
  auto db = state.lock();
  if (!db) return std::move(db).take_error();
  Result<Settings> before = (*db)->get_settings();
  Result<ImportOutcome> outcome = (*db)->import_json_outcome(text);
  if (!outcome) return std::move(outcome).take_error();
  Imported imported{std::move(outcome).value(), std::nullopt, std::nullopt};
  if (before) imported.before = std::move(before).value();
  if (imported.outcome.settings_error) return imported;
  if (Result<Settings> settings = (*db)->get_settings()) imported.settings = std::move(settings).value();
  return imported;
}

bool same_shortcut_texts(const Settings& a, const Settings& b) {
  return a.shortcut_quick_capture == b.shortcut_quick_capture &&
         a.shortcut_click_through == b.shortcut_click_through &&
         a.shortcut_toggle_mode == b.shortcut_toggle_mode;
}

// The file's shortcuts are registered as an update would register them. When they cannot all be,
// the previous ones stay registered and the stored texts go back to theirs, so that the settings
// never name a shortcut that does nothing; the refusal is the import's answer.
Status register_imported_shortcuts(shell::App& app, const std::shared_ptr<DbState>& state, Settings& settings,
                                   const std::optional<Settings>& before) {
  if (before && same_shortcut_texts(settings, *before)) return ok_status();
  Result<Status> applied = app.main_thread().invoke_and_wait([&app, &settings] {
    return window::apply_shortcuts_internal(app, settings.shortcut_quick_capture,
                                            settings.shortcut_click_through, settings.shortcut_toggle_mode,
                                            true);
  });
  Status registered = applied ? std::move(*applied) : Status(std::move(applied).take_error());
  if (registered || !before) return registered;
  auto db = state->lock();
  if (!db) return registered;
  Settings restored = settings;
  restored.shortcut_quick_capture = before->shortcut_quick_capture;
  restored.shortcut_click_through = before->shortcut_click_through;
  restored.shortcut_toggle_mode = before->shortcut_toggle_mode;
  if (Result<Settings> saved = (*db)->save_settings(restored)) settings = std::move(saved).value();
  return registered;
}

// The imported record takes effect as a saved one does, with its window mode and shortcuts; the
// mode switches on the main thread, which may hold the database lock while it moves windows.
Status apply_imported_settings(shell::App& app, const std::shared_ptr<DbState>& state, Settings settings,
                               const std::optional<Settings>& before) {
  (void)sync_api_server(app, settings);
  apply_saved_settings(app, settings);
  app.main_thread().post([&app, state, mode = settings.window_mode] {
    auto db = state->lock();
    if (db && app.windows().exists("main")) (void)window::apply_window_mode(app, **db, mode);
  });
  Status shortcuts = register_imported_shortcuts(app, state, settings, before);
  window::sync_tray_menu_state(app, settings.window_mode, std::nullopt, settings.shortcut_quick_capture);
  emit_settings_updated(app, settings);
  return shortcuts;
}

}  // namespace

Result<json::Text> import_from_file(shell::App& app, const std::shared_ptr<DbState>& state) {
  Result<Result<std::optional<std::string>>> read =
      app.runtime().run_blocking([&app] { return read_chosen_file(app); });
  if (!read) return err("import dialog task failed: " + read.error());
  if (!*read) return std::move(*read).take_error();
  if (!**read) return reply_value(0);
  Result<Imported> imported = import_under_lock(*state, ***read);
  if (!imported) return std::move(imported).take_error();
  Status shortcuts = ok_status();
  if (imported->settings)
    shortcuts = apply_imported_settings(app, state, *imported->settings, imported->before);
  // Committed tasks are announced even when the file's settings could not be stored.
  emit_tasks_updated(app);
  if (imported->outcome.settings_error) return err(*imported->outcome.settings_error);
  if (!shortcuts) return std::move(shortcuts).take_error();
  return reply_value(imported->outcome.tasks);
}

}  // namespace qm::commands
