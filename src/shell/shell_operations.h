#pragma once

#include <string_view>

namespace qm::shell {

// The shell operations the pages call over the bridge, checked against the permission set.
inline constexpr std::string_view kShellPrefix = "shell:";
inline constexpr std::string_view kStartDragging = "shell:start_dragging";
inline constexpr std::string_view kNotificationPermission = "shell:notification_permission";
inline constexpr std::string_view kNotificationRequest = "shell:notification_request";
inline constexpr std::string_view kNotify = "shell:notify";

}  // namespace qm::shell
