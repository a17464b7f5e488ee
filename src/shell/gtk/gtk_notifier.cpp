/*
 * Shows desktop notifications and reports permission by asking, on each call, whether a
 * notification service answers. The public methods take the mutex, directly or through
 * permission_state(), and the private helpers expect it to be held.
 */
#include "shell/gtk/gtk_plugins.h"

#include <libnotify/notify.h>

namespace qm::shell::gtk {

LibnotifyNotifier::LibnotifyNotifier(std::string app_name) : app_name_(std::move(app_name)) {}

bool LibnotifyNotifier::ensure_init() {
  // A failed start is tried again at the next call; a successful one is kept.
  if (!initialised_) initialised_ = notify_init(app_name_.c_str());
  return initialised_;
}

bool LibnotifyNotifier::service_running() {
  if (!ensure_init()) return false;
  char* name = nullptr;
  const bool ok = notify_get_server_info(&name, nullptr, nullptr, nullptr);
  g_free(name);
  return ok;
}

// The desktop has no per-application permission: it is granted when a service can show it.
std::string LibnotifyNotifier::permission_state() {
  std::lock_guard lock(mutex_);
  return service_running() ? "granted" : "denied";
}

// Takes no lock itself: permission_state() does, and a std::mutex must not be locked twice by one
// thread.
Result<std::string> LibnotifyNotifier::request_permission() { return permission_state(); }

Status LibnotifyNotifier::notify(const std::string& title, const std::string& body) {
  std::lock_guard lock(mutex_);
  if (!service_running()) return err(kNoNotificationServiceText);
  NotifyNotification* n = notify_notification_new(title.c_str(), body.c_str(), nullptr);
  GError* error = nullptr;
  const bool shown = notify_notification_show(n, &error);
  g_object_unref(n);
  if (!shown) {
    std::string text = std::string("notify: ") + (error != nullptr ? error->message : "failed");
    // The message belongs to the error, so it is copied into text before this.
    g_clear_error(&error);
    return err(text);
  }
  return ok_status();
}

}  // namespace qm::shell::gtk
