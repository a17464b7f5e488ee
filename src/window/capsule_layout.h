#pragma once

#include "db/database.h"
#include "shell/app.h"

#include <string>

namespace qm::window {

// Makes room above the pill (top extra, 0-60) and below it (bottom extra, 0-240) while the pill
// stays put; "top" when the room above was given (or none was asked), "bottom" when all of it
// went below. The caller holds the database lock.
Result<std::string> set_capsule_layout_window(shell::App& app, Database& db, double top_extra,
                                              double bottom_extra);

// Collapses the capsule to a strip at its dock edge, or restores it (with a 40-point passive
// peek below the pill when asked). false, and nothing done, outside capsule mode.
Result<bool> set_capsule_collapsed_window(shell::App& app, Database& db, bool collapsed, bool passive_peek);

// Stores the capsule's place after a drag (snapped to an edge) and returns the settings.
Result<Settings> finish_capsule_drag_window(shell::App& app, Database& db);

}  // namespace qm::window
