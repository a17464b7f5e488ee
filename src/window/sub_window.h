#pragma once

// Secondary windows: an ordinary decorated window of the application showing one page route
// under a caller's label, or an existing window of that label brought back to the front.

#include "shell/app.h"
#include "support/result.h"

#include <optional>
#include <string>

namespace qm::window {

inline constexpr double kSubWindowDefaultWidth = 520;
inline constexpr double kSubWindowDefaultHeight = 620;

// The page address inside the embedded pages for a route: leading slashes removed. A route with
// a scheme or a ".." step names no page of the application and is refused.
Result<std::string> sub_window_page(const std::string& route);

// Shows and focuses the window `label` when it exists; otherwise builds it for the route, then
// shows and focuses it. An empty label and the labels of the shell's own windows are refused.
// Call off the main thread.
Status open_sub_window(shell::App& app, const std::string& label, const std::string& route,
                       const std::string& title, std::optional<double> width, std::optional<double> height);

}  // namespace qm::window
