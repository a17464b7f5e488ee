#pragma once

// The names of the events that tell every window the store changed; the window layer and the
// commands both send them.

namespace qm {

inline constexpr const char* kTasksUpdated = "tasks-updated";
inline constexpr const char* kSettingsUpdated = "settings-updated";

}  // namespace qm
