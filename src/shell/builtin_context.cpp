/*
 * Assembles the fixed context the application is built from: identity, main window, content
 * security policy, page permissions, assets and icon. It also holds the check that decides whether
 * a window may use a shell operation.
 */
#include "shell/builtin_context.h"

#include "shell/default_icon.h"
#include "shell/shell_operations.h"

#include <utility>

namespace qm::shell {

WindowConfig main_window_config() {
  WindowConfig w;
  w.label = "main";
  w.url = "index.html";
  w.title = "Quillmere";
  // Has to stay within the limits below: 460 lies between 440 and 720, 680 between 540 and 960.
  w.size = {460, 680};
  w.min_size = Size{440, 540};
  w.max_size = Size{720, 960};
  w.visible = false;
  w.focus = true;
  w.focusable = true;
  w.transparent = true;
  w.decorations = false;
  w.shadow = false;
  w.always_on_top = true;
  w.skip_taskbar = false;
  w.resizable = true;
  w.file_drop = false;
  // The application ends by Quit alone, which books the running timers first.
  w.hide_on_close = true;
  w.snapshot_at_start = true;
  return w;
}

std::string content_security_policy(const std::vector<std::string>& script_hashes) {
  // connect-src is 'self' only and no file-serving image source: page calls travel as script
  // messages, and the pages hold the local API's token, so they must reach no local service.
  std::string script_src = "script-src 'self'";
  // Each hash already carries its quotes, so one hash gives "script-src 'self' 'sha256-...'".
  // Without a matching hash the browser engine refuses an inline script, as 'unsafe-inline' is
  // granted to styles only.
  for (const auto& h : script_hashes) script_src += " " + h;
  return "default-src 'self'; "
         "connect-src 'self'; "
         "img-src 'self' blob: data:; "
         "style-src 'self' 'unsafe-inline'; " +
         script_src + "; font-src 'self' data:";
}

PermissionSet page_permission_set() {
  PermissionSet p;
  // Labels are compared exactly, so a new window whose pages need these operations has to be
  // listed here.
  p.windows = {"main", "quick-capture", "reminder-popup", "capsule-preview"};
  p.operations = {std::string(kStartDragging), std::string(kNotificationPermission),
                  std::string(kNotificationRequest), std::string(kNotify)};
  return p;
}

Context build_builtin_context(AssetTable assets) {
  Context c;
  c.identity = AppIdentity{
      "Quillmere", "0.1.7",     "com.quillmere.desktop",
      "quillmere", "Quillmere", "Quillmere - Lightweight desktop floating plan & parallel focus utility",
  };
  c.windows = {main_window_config()};
  // Reads the hashes while assets still holds them; the table is moved into the context two steps
  // later.
  c.content_security_policy = content_security_policy(assets.script_hashes());
  c.permissions = page_permission_set();
  c.assets = std::move(assets);
  // Keeps the leading slash, because serve_asset compares it with the asset's path character by
  // character to decide which page gets the policy.
  c.entry_path = "/index.html";
  c.default_window_icon = default_window_icon_rgba();
  c.default_window_icon_size = kDefaultWindowIconSize;
  return c;
}

// The two lists are independent: a listed window may use each listed operation, and there is no
// grant per window. An empty list on either side refuses everything.
bool PermissionSet::allows(const std::string& window_label, const std::string& operation) const {
  bool window_ok = false;
  for (const auto& w : windows) window_ok = window_ok || w == window_label;
  if (!window_ok) return false;
  for (const auto& op : operations) {
    if (op == operation) return true;
  }
  return false;
}

}  // namespace qm::shell
