/*
 * Answers the page commands for the reminder popup, the capsule preview, quick capture, the
 * clipboard and secondary windows by calling the window layer and wrapping the outcome as a JSON
 * reply. Showing or toggling a window, opening a secondary one and reading the clipboard go
 * through await_blocking_job, while the get, hide, save-position and expand commands call their
 * function directly. The two commands that show a payload share one path: copy the settings out of
 * the database, let go of the lock, then run the window call as a job that owns both settings and
 * payload.
 */
#include "commands/window/on_demand_window_bodies.h"

#include "commands/command_reply.h"
#include "commands/window/blocking_job.h"
#include "support/utf8.h"
#include "window/capsule_preview.h"
#include "window/quick_capture.h"
#include "window/reminder_popup.h"
#include "window/sub_window.h"

namespace qm::commands {
namespace {

// The settings a show works with, read under the lock and released before the window work;
// an unreadable record gives the defaults.
Result<Settings> settings_for_show(DbState& state) {
  auto db = state.lock();
  // Only a failed lock stops the show; a failed settings read falls through to the defaults below.
  if (!db) return std::move(db).take_error();
  Result<Settings> read = (*db)->get_settings();
  return read ? std::move(read).value() : Settings{};
}

// Reads the settings, then shows the window with them as one blocking job.
template <class Show>
Reply show_with_settings(shell::App& app, DbState& state, const std::string& failure_prefix, Show show) {
  Result<Settings> settings = settings_for_show(state);
  if (!settings) return std::move(settings).take_error();
  // The job takes the settings and the callable by move, so nothing in it points into this stack
  // frame except what the callable itself refers to. It is mutable because the callables passed
  // here move their payload out when called, which makes the job good for a single run.
  return reply_of(await_blocking_job(
      app, failure_prefix,
      [show = std::move(show), settings = std::move(settings).value()]() mutable { return show(settings); }));
}

}  // namespace

Reply show_reminder_popup(shell::App& app, const std::shared_ptr<DbState>& state,
                          window::ReminderPopupPayload payload) {
  return show_with_settings(app, *state, "show reminder popup task: ",
                            [&app, payload = std::move(payload)](const Settings& settings) mutable {
                              return window::show_reminder_popup_window(app, settings, std::move(payload));
                            });
}

Reply get_reminder_popup(shell::App& app) { return reply_value(window::get_reminder_popup_data(app)); }

Reply hide_reminder_popup(shell::App& app) { return reply_of(window::hide_reminder_popup_window(app)); }

Reply save_reminder_popup_position(shell::App& app, const std::shared_ptr<DbState>& state) {
  auto db = state->lock();
  if (!db) return std::move(db).take_error();
  // The window function works on the database itself, so the guard stays in scope until it
  // returns, unlike in the show commands.
  return reply_of(window::save_reminder_popup_position_window(app, **db));
}

Reply show_capsule_preview(shell::App& app, const std::shared_ptr<DbState>& state,
                           window::CapsulePreviewPayload payload) {
  return show_with_settings(app, *state, "show capsule preview task: ",
                            [&app, payload = std::move(payload)](const Settings& settings) mutable {
                              return window::show_capsule_preview_window(app, settings, std::move(payload));
                            });
}

Reply get_capsule_preview(shell::App& app) { return reply_value(window::get_capsule_preview_data(app)); }

Reply hide_capsule_preview(shell::App& app) { return reply_of(window::hide_capsule_preview_window(app)); }

Reply toggle_quick_capture(shell::App& app) {
  return reply_of(await_blocking_job(
      app, "toggle quick capture task: ", [&app] { return window::toggle_quick_capture_window(app); }));
}

Reply hide_quick_capture(shell::App& app) { return reply_of(window::hide_quick_capture_window(app)); }

Reply set_quick_capture_expanded(shell::App& app, bool expanded) {
  return reply_of(window::set_quick_capture_expanded_window(app, expanded));
}

Reply read_clipboard_text(shell::App& app) {
  Result<std::string> text =
      await_blocking_job(app, "clipboard task failed: ", [&app] { return app.clipboard().read_text(); });
  if (!text) return std::move(text).take_error();
  // The reply is JSON, which must be valid UTF-8, so the clipboard bytes are passed through
  // utf8_lossy first.
  return reply_value(utf8_lossy(*text));
}

Reply open_sub_window(shell::App& app, const std::string& label, const std::string& route,
                      const std::string& title, std::optional<double> width, std::optional<double> height) {
  // Copies the label, route, title and sizes into the job and keeps only app by reference, so app
  // has to stay alive until the job ends.
  return reply_of(await_blocking_job(app, "open_sub_window task failed: ", [=, &app] {
    return window::open_sub_window(app, label, route, title, width, height);
  }));
}

}  // namespace qm::commands
