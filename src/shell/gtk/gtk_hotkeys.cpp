#include "shell/gtk/gtk_plugins.h"

#include <gdk/gdkx.h>
// Xlib defines Status as a macro; ours is a type.
#undef Status
#include <keybinder.h>

namespace qm::shell::gtk {

std::string keybinder_accelerator(const Hotkey& h) {
  std::string out;
  if (h.ctrl) out += "<Ctrl>";
  if (h.alt) out += "<Alt>";
  if (h.shift) out += "<Shift>";
  if (h.super) out += "<Super>";
  return out + h.key;
}

namespace {

// Runs before keybinder's filter on the root window (filters for all windows come first), so an
// auto-repeated press of a grabbed key never reaches it: a held shortcut acts once. Releases are
// taken from every window, presses only from the grabs on the root.
GdkFilterReturn drop_key_repeats(GdkXEvent* native, GdkEvent*, gpointer data) {
  auto* held = static_cast<KeyRepeats*>(data);
  const XEvent* event = static_cast<XEvent*>(native);
  if (event->type == KeyRelease) {
    held->released(event->xkey.keycode, event->xkey.time);
  } else if (event->type == KeyPress && event->xkey.window == event->xkey.root) {
    if (!held->pressed(event->xkey.keycode, event->xkey.time)) return GDK_FILTER_REMOVE;
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace

void on_hotkey(const char*, void* data) {
  auto* b = static_cast<KeybinderHotkeys::Binding*>(data);
  if (b->owner->handler_) b->owner->handler_(b->hotkey, HotkeyState::Pressed);
}

KeybinderHotkeys::KeybinderHotkeys(GtkMainThread& main) : main_(main) {}

Status KeybinderHotkeys::init(HotkeyHandler handler) {
  Result<Status> r = main_.invoke_and_wait([&]() -> Status {
    GdkDisplay* d = gdk_display_get_default();
    if (d == nullptr || !GDK_IS_X11_DISPLAY(d)) return err("global shortcuts need an X11 display");
    if (!initialised_) {
      gdk_window_add_filter(nullptr, drop_key_repeats, &repeats_);
      keybinder_init();
      // Match raw key codes and modifiers: the "cooked" matching drops Shift when it changes
      // the key's symbol, so Ctrl+Shift+letter would never fire.
      keybinder_set_use_cooked_accelerators(FALSE);
    }
    initialised_ = true;
    handler_ = std::move(handler);
    return ok_status();
  });
  if (!r) return std::move(r).take_error();
  return std::move(*r);
}

Status KeybinderHotkeys::register_hotkey(const Hotkey& hotkey) {
  Result<Status> r = main_.invoke_and_wait([&]() -> Status {
    if (!initialised_) return err("global shortcuts are not initialised");
    const std::string accel = keybinder_accelerator(hotkey);
    if (bound_.count(accel)) return err("shortcut already registered: " + accel);
    auto* b = new Binding{this, hotkey};
    if (!keybinder_bind_full(accel.c_str(), on_hotkey, b,
                             [](gpointer p) { delete static_cast<Binding*>(p); })) {
      return err("cannot grab the shortcut " + accel);
    }
    bound_[accel] = b;
    return ok_status();
  });
  if (!r) return std::move(r).take_error();
  return std::move(*r);
}

Status KeybinderHotkeys::unregister_hotkey(const Hotkey& hotkey) {
  Result<Status> r = main_.invoke_and_wait([&]() -> Status {
    const std::string accel = keybinder_accelerator(hotkey);
    auto it = bound_.find(accel);
    if (it == bound_.end()) return err("shortcut not registered: " + accel);
    keybinder_unbind_all(accel.c_str());
    bound_.erase(it);
    return ok_status();
  });
  if (!r) return std::move(r).take_error();
  return std::move(*r);
}

Status KeybinderHotkeys::unregister_all() {
  Result<Status> r = main_.invoke_and_wait([&]() -> Status {
    for (const auto& [accel, binding] : bound_) keybinder_unbind_all(accel.c_str());
    bound_.clear();
    return ok_status();
  });
  if (!r) return std::move(r).take_error();
  return std::move(*r);
}

}  // namespace qm::shell::gtk
