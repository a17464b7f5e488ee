#include "commands/window/window_commands.h"

#include "commands/window/blocking_job.h"
#include "commands/window/reminder_popup_action.h"
#include "lib/command_params.h"
#include "lib/command_reply.h"
#include "lib/db_state.h"
#include "window/capsule_preview.h"
#include "window/quick_capture.h"
#include "window/reminder_popup.h"
#include "window/sub_window.h"

namespace qm {
namespace {

using Db = std::shared_ptr<DbState>;
using Reply = Result<nlohmann::json>;
using shell::App;

const param::State<DbState> kDb{"state"};

template <class T>
nlohmann::json optional_reply(const std::optional<T>& value) {
  return value ? reply_value(*value) : nlohmann::json(nullptr);
}

// The settings a show works with, read under the lock and released before the window work;
// an unreadable record gives the defaults.
Result<Settings> settings_for_show(DbState& state) {
  auto db = state.lock();
  if (!db) return std::move(db).take_error();
  Result<Settings> read = (*db)->get_settings();
  return read ? std::move(read).value() : Settings{};
}

Reply show_reminder_popup(App& app, const Db& state, window::ReminderPopupPayload payload) {
  Result<Settings> settings = settings_for_show(*state);
  if (!settings) return std::move(settings).take_error();
  return reply_of(await_blocking_job(
      app, "show reminder popup task: ",
      [&app, settings = std::move(settings).value(), payload = std::move(payload)]() mutable {
        return window::show_reminder_popup_window(app, settings, std::move(payload));
      }));
}

Reply show_capsule_preview(App& app, const Db& state, window::CapsulePreviewPayload payload) {
  Result<Settings> settings = settings_for_show(*state);
  if (!settings) return std::move(settings).take_error();
  return reply_of(await_blocking_job(
      app, "show capsule preview task: ",
      [&app, settings = std::move(settings).value(), payload = std::move(payload)]() mutable {
        return window::show_capsule_preview_window(app, settings, std::move(payload));
      }));
}

Reply toggle_quick_capture(App& app) {
  return reply_of(await_blocking_job(
      app, "toggle quick capture task: ", [&app] { return window::toggle_quick_capture_window(app); }));
}

Reply open_sub_window(App& app, const std::string& label, const std::string& route, const std::string& title,
                      std::optional<double> width, std::optional<double> height) {
  return reply_of(await_blocking_job(app, "open_sub_window task failed: ", [=, &app] {
    return window::open_sub_window(app, label, route, title, width, height);
  }));
}

Reply read_clipboard_text(App& app) {
  Result<std::string> text =
      await_blocking_job(app, "clipboard task failed: ", [&app] { return app.clipboard().read_text(); });
  if (!text) return std::move(text).take_error();
  return nlohmann::json(std::move(text).value());
}

Reply save_reminder_popup_position(App& app, const Db& state) {
  auto db = state->lock();
  if (!db) return std::move(db).take_error();
  return reply_of(window::save_reminder_popup_position_window(app, **db));
}

void add_reminder_popup_commands(shell::CommandTable& t) {
  t.add_async("show_reminder_popup",
              param::bind(show_reminder_popup, kDb, param::Record<window::ReminderPopupPayload>{"payload"}));
  t.add_sync("get_reminder_popup", param::bind([](App& app) -> Reply {
               return optional_reply(window::get_reminder_popup_data(app));
             }));
  t.add_sync("hide_reminder_popup",
             param::bind([](App& app) { return reply_of(window::hide_reminder_popup_window(app)); }));
  t.add_sync("save_reminder_popup_position", param::bind(save_reminder_popup_position, kDb));
  t.add_sync("handle_reminder_popup_action",
             param::bind(
                 [](App& app, const Db& state, std::string action, std::string kind, std::string id,
                    std::optional<std::string> task_id, bool is_preview, const std::string& today) {
                   const window::ReminderPopupActionEvent chosen{
                       std::move(action), std::move(kind), std::move(id), std::move(task_id), is_preview};
                   return reply_of(handle_reminder_popup_action(app, *state, chosen, today));
                 },
                 kDb, param::Text{"action"}, param::Text{"kind"}, param::Text{"id"},
                 param::OptionalText{"taskId"}, param::Boolean{"isPreview"}, param::Text{"logicalToday"}));
}

void add_capsule_preview_commands(shell::CommandTable& t) {
  t.add_async("show_capsule_preview", param::bind(show_capsule_preview, kDb,
                                                  param::Record<window::CapsulePreviewPayload>{"payload"}));
  t.add_sync("get_capsule_preview", param::bind([](App& app) -> Reply {
               return optional_reply(window::get_capsule_preview_data(app));
             }));
  t.add_sync("hide_capsule_preview",
             param::bind([](App& app) { return reply_of(window::hide_capsule_preview_window(app)); }));
}

void add_quick_capture_commands(shell::CommandTable& t) {
  t.add_async("toggle_quick_capture", param::bind(toggle_quick_capture));
  t.add_sync("hide_quick_capture",
             param::bind([](App& app) { return reply_of(window::hide_quick_capture_window(app)); }));
  t.add_sync("set_quick_capture_expanded",
             param::bind(
                 [](App& app, bool expanded) {
                   return reply_of(window::set_quick_capture_expanded_window(app, expanded));
                 },
                 param::Boolean{"expanded"}));
  t.add_async("read_clipboard_text", param::bind(read_clipboard_text));
}

}  // namespace

void add_on_demand_window_commands(shell::CommandTable& table) {
  add_reminder_popup_commands(table);
  add_capsule_preview_commands(table);
  add_quick_capture_commands(table);
  table.add_async("open_sub_window", param::bind(open_sub_window, param::Text{"label"}, param::Text{"route"},
                                                 param::Text{"title"}, param::OptionalNumber{"width"},
                                                 param::OptionalNumber{"height"}));
}

}  // namespace qm
