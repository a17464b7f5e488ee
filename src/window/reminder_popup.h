#pragma once

// The reminder popup: a small floating pill showing one reminder, created on first use and
// then only shown, hidden and moved.

#include "db/database.h"
#include "shell/app.h"
#include "window/payload_records.h"

#include <optional>

namespace qm::window {

inline constexpr const char* kReminderPopupLabel = "reminder-popup";

shell::WindowConfig reminder_popup_window_config();

// Places the popup (on the capsule for a preview, else at the preset or remembered place),
// keeps the payload as the one on screen, shows the window and announces the payload twice.
Status show_reminder_popup_window(shell::App& app, const Settings& settings, ReminderPopupPayload payload);

// Remembers where the user moved a real reminder. The caller holds the database lock and is on
// the main thread (the window queries are answered at once there).
Result<Settings> save_reminder_popup_position_window(shell::App& app, Database& db);

// After a settings change: a visible popup goes to the place the settings now name.
void reposition_reminder_popup_if_visible(shell::App& app, const Settings& settings);

// Forgets the payload on screen and hides the popup. Always succeeds.
Status hide_reminder_popup_window(shell::App& app);

std::optional<ReminderPopupPayload> get_reminder_popup_data(shell::App& app);

}  // namespace qm::window
