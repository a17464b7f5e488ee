/*
 * Opens a secondary window on one of the application's pages, or brings it forward if its label is
 * already in use. The label is checked first, for existing windows too; the route and the size are
 * checked only when a window has to be created. A new window is made hidden, then shown and
 * focused by the same steps that raise an existing one.
 */
#include "window/sub_window.h"

#include "support/text.h"

#include <algorithm>
#include <cmath>

namespace qm::window {
namespace {

// The window system takes whole positive pixels; beyond this no screen shows a window.
constexpr double kLargestSide = 16384;

// A colon counts only before the first slash, question mark or hash: "mailto:a" has a scheme,
// "notes/a:b" has none.
bool has_scheme(const std::string& page) {
  const std::size_t colon = page.find(':');
  return colon != std::string::npos && colon < page.find_first_of("/?#");
}

bool has_parent_step(const std::string& page) {
  // Dots in the query or fragment do not step through folders, so they are cut off first.
  const std::string path = page.substr(0, page.find_first_of("?#"));
  std::size_t start = 0;
  // Compares whole segments, split at either kind of slash: "a/../b" is refused, "a..b" is not.
  // The bound includes the size itself so that an empty last segment is still a valid position for
  // compare.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
    if (path.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

// Rejects NaN and infinity as well as sides outside 1 to 16384; both limits are allowed.
bool usable_side(double v) { return std::isfinite(v) && v >= 1 && v <= kLargestSide; }

// The shell grants its own window operations by label, so a secondary window may never wear the
// label of a window the shell makes (or would make later, and then find taken).
std::optional<std::string> refused_label(shell::App& app, const std::string& label) {
  // Answers the reason for a refusal, or none when the label may be used.
  if (is_blank_unicode(label)) return "the label is empty";
  const shell::Context& context = app.context();
  const auto& granted = context.permissions.windows;
  const bool own = std::find(granted.begin(), granted.end(), label) != granted.end() ||
                   std::any_of(context.windows.begin(), context.windows.end(),
                               [&](const shell::WindowConfig& w) { return w.label == label; });
  if (own) return "the label belongs to a window of the application";
  return std::nullopt;
}

}  // namespace

Result<std::string> sub_window_page(const std::string& route) {
  // Leading slashes go before the checks, so "/file:a" is seen as "file:a" and refused. A route of
  // slashes alone becomes the empty page.
  const std::size_t first = route.find_first_not_of('/');
  const std::string page = first == std::string::npos ? std::string() : route.substr(first);
  if (has_scheme(page) || has_parent_step(page)) return err("not a page of the application: " + route);
  return page;
}

Status open_sub_window(shell::App& app, const std::string& label, const std::string& route,
                       const std::string& title, std::optional<double> width, std::optional<double> height) {
  const auto failed = [&label](const std::string& why) {
    return err("create sub window " + label + ": " + why);
  };
  if (std::optional<std::string> refused = refused_label(app, label)) return failed(*refused);
  shell::WindowHost& windows = app.windows();
  // For an existing window the route, title and size passed in have no effect.
  if (!windows.exists(label)) {
    Result<std::string> page = sub_window_page(route);
    if (!page) return failed(page.error());
    const double w = width.value_or(kSubWindowDefaultWidth), h = height.value_or(kSubWindowDefaultHeight);
    if (!usable_side(w) || !usable_side(h)) return failed("size out of range");
    shell::WindowConfig config;
    config.label = label;
    config.url = *page;
    config.title = title;
    config.size = {w, h};
    config.visible = false;
    Status created = windows.create(config);
    if (!created) return failed(created.error());
  }
  (void)windows.present(label, shell::WindowPresence::shown);
  (void)windows.present(label, shell::WindowPresence::focused);
  return ok_status();
}

}  // namespace qm::window
