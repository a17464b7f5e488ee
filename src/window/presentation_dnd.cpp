/*
 * Switches do-not-disturb in a fixed order: store the flag, hide or show windows, tell the pages,
 * update the tray menu. Results of the window calls and the emit are discarded, so a failure there
 * does not stop the later steps.
 */
#include "window/presentation_dnd.h"

#include "support/json_generic.h"
#include "window/capsule_preview.h"
#include "window/desktop_states.h"
#include "window/panel_layer.h"
#include "window/quick_capture.h"
#include "window/reminder_popup.h"
#include "window/tray_menu.h"

namespace qm::window {

void hide_windows_for_dnd(shell::App& app) {
  (void)hide_reminder_popup_window(app);
  (void)hide_quick_capture_window(app);
  (void)hide_capsule_preview_window(app);
  if (app.windows().exists(kMainLabel))
    (void)app.windows().present(kMainLabel, shell::WindowPresence::hidden);
}

void announce_presentation_dnd(shell::App& app, bool enabled) {
  (void)app.events().emit(kPresentationDndChanged, json::generic_text(enabled));
}

void set_presentation_dnd(shell::App& app, bool enabled) {
  // Stored first, so code reading the state during the following steps finds the new value.
  write_state(app.states().get<PresentationDndState>(), enabled);
  if (enabled) {
    hide_windows_for_dnd(app);
  } else if (app.windows().exists(kMainLabel)) {
    (void)app.windows().present(kMainLabel, shell::WindowPresence::shown);
  }
  announce_presentation_dnd(app, enabled);
  sync_tray_menu_state(app, std::nullopt, enabled, std::nullopt);
}

}  // namespace qm::window
