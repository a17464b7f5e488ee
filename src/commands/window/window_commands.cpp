#include "commands/window/window_commands.h"

#include "commands/binder.h"
#include "commands/window/desktop_bodies.h"
#include "commands/window/main_window_bodies.h"
#include "commands/window/on_demand_window_bodies.h"
#include "commands/window/reminder_popup_action.h"
#include "commands/window/source_window_jump.h"

namespace qm::commands {

// Adding a window command is one row here. A body that is one store call under the database
// lock uses `reading<...>` / `changing<...>` (see commands/binder.h); any other body is a named
// free function in its own file of this folder (`Result<json::Text> f(shell::App&, values...)`)
// bound with `param::bind(f, params...)`. Anything that waits (dialogs, files, child processes,
// the main thread) runs on a worker: `{"name", body, Runs::OnWorker}`. Every .cpp file of
// src/commands is compiled into qm_commands, with no CMake line to add.
void add_window_commands(shell::CommandTable& table) {
  add_commands(
      table,
      {
          // Window modes, geometry, the capsule and click-through.
          {"set_window_mode", param::bind(set_window_mode, kDbState, param::Text{"mode"})},
          {"reset_panel_size", param::bind(reset_panel_size, kDbState)},
          {"set_click_through", param::bind(set_click_through, param::Boolean{"enabled"})},
          {"set_capsule_layout", param::bind(set_capsule_layout, kDbState, param::OptionalNumber{"width"},
                                             param::Number{"topExtra"}, param::Number{"bottomExtra"})},
          {"set_capsule_collapsed", param::bind(set_capsule_collapsed, kDbState, param::Boolean{"collapsed"},
                                                param::OptionalBoolean{"passivePeek"})},
          {"finish_capsule_drag", param::bind(finish_capsule_drag, kDbState)},

          // The popup, the capsule preview, quick capture and secondary windows.
          {"show_reminder_popup",
           param::bind(show_reminder_popup, kDbState, param::Record<window::ReminderPopupPayload>{"payload"}),
           Runs::OnWorker},
          {"get_reminder_popup", param::bind(get_reminder_popup)},
          {"hide_reminder_popup", param::bind(hide_reminder_popup)},
          {"save_reminder_popup_position", param::bind(save_reminder_popup_position, kDbState)},
          {"handle_reminder_popup_action",
           param::bind(handle_reminder_popup_action, kDbState, param::Text{"action"}, param::Text{"kind"},
                       param::Text{"id"}, param::OptionalText{"taskId"}, param::Boolean{"isPreview"},
                       param::Text{"logicalToday"})},
          {"show_capsule_preview",
           param::bind(show_capsule_preview, kDbState,
                       param::Record<window::CapsulePreviewPayload>{"payload"}),
           Runs::OnWorker},
          {"get_capsule_preview", param::bind(get_capsule_preview)},
          {"hide_capsule_preview", param::bind(hide_capsule_preview)},
          {"toggle_quick_capture", param::bind(toggle_quick_capture), Runs::OnWorker},
          {"hide_quick_capture", param::bind(hide_quick_capture)},
          {"set_quick_capture_expanded", param::bind(set_quick_capture_expanded, param::Boolean{"expanded"})},
          {"open_sub_window",
           param::bind(open_sub_window, param::Text{"label"}, param::Text{"route"}, param::Text{"title"},
                       param::OptionalNumber{"width"}, param::OptionalNumber{"height"}),
           Runs::OnWorker},
          {"read_clipboard_text", param::bind(read_clipboard_text), Runs::OnWorker},

          // The tray, shortcuts, screen state, source windows, clipboard and addresses.
          {"set_presentation_dnd", param::bind(set_presentation_dnd, param::Boolean{"enabled"})},
          {"update_shortcuts", param::bind(update_shortcuts, param::Text{"quickCapture"},
                                           param::Text{"clickThrough"}, param::Text{"toggleMode"})},
          {"suspend_shortcuts", param::bind(suspend_shortcuts, param::Boolean{"suspended"})},
          {"get_shortcut_status", param::bind(get_shortcut_status)},
          {"open_external_url", param::bind(open_external_url, param::Text{"url"})},
          {"jump_to_source_window", param::bind(jump_to_source_window, kDbState, param::Text{"id"}),
           Runs::OnWorker},
      });
}

}  // namespace qm::commands
