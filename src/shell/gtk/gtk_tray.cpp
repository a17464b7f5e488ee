/*
 * Shows a tray indicator with a menu and keeps its items changeable by id. Each public operation
 * runs its body on the GTK thread through invoke_and_wait, so indicator_, items_ and syncing_ are
 * used there alone. create() must come first, since it fills items_, in which set_label and
 * set_checked look up their widgets.
 */
#include "shell/default_icon.h"
#include "shell/gtk/gtk_plugins.h"

#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>

namespace qm::shell::gtk {

namespace {

// The indicator takes icons by name from a folder: write ours there once.
std::string write_tray_icon(const std::string& icon_id) {
  const std::filesystem::path dir =
      std::filesystem::path(g_get_user_cache_dir()) / "com.quillmere.desktop" / "icons";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const auto pixels = default_window_icon_rgba();
  const int n = kDefaultWindowIconSize;
  // The pixbuf borrows the pixels without copying, so the array must outlive it; it is released
  // before the function returns. A row takes n * 4 bytes, four per RGBA pixel: 128 for a side of
  // 32.
  GdkPixbuf* pix =
      gdk_pixbuf_new_from_data(pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, n, n, n * 4, nullptr, nullptr);
  gdk_pixbuf_save(pix, (dir / (icon_id + ".png")).c_str(), "png", nullptr, nullptr);
  g_object_unref(pix);
  return dir.string();
}

}  // namespace

AppIndicatorTray::AppIndicatorTray(GtkMainThread& main) : main_(main) {}

Status AppIndicatorTray::create(const std::string& icon_id, const std::string& tooltip,
                                const std::vector<TrayItem>& items, TrayClickHandler on_click) {
  Result<Status> r = main_.invoke_and_wait([&]() -> Status {
    // Refused before anything is touched, so a second call leaves the first handler and menu in
    // place.
    if (indicator_ != nullptr) return err("tray: already created");
    on_click_ = std::move(on_click);
    const std::string icon_dir = write_tray_icon(icon_id);
    AppIndicator* ind =
        app_indicator_new_with_path("com.quillmere.desktop", icon_id.c_str(),
                                    APP_INDICATOR_CATEGORY_APPLICATION_STATUS, icon_dir.c_str());
    if (ind == nullptr) return err("tray: cannot create the indicator");
    app_indicator_set_title(ind, tooltip.c_str());
    GtkWidget* menu = gtk_menu_new();
    for (const TrayItem& item : items) {
      GtkWidget* w = nullptr;
      if (item.kind == TrayItem::Kind::Separator) {
        w = gtk_separator_menu_item_new();
      } else if (item.kind == TrayItem::Kind::Check) {
        w = gtk_check_menu_item_new_with_label(item.label.c_str());
        // Set before "activate" is connected, so an item that starts checked does not report a
        // click.
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(w), item.checked);
      } else {
        w = gtk_menu_item_new_with_label(item.label.c_str());
      }
      gtk_widget_set_sensitive(w, item.enabled);
      if (item.kind != TrayItem::Kind::Separator) {
        // The widget owns this copy of the id and frees it with itself, so the handler does not
        // depend on the caller's items.
        g_object_set_data_full(G_OBJECT(w), "qm-id", g_strdup(item.id.c_str()), g_free);
        g_signal_connect(w, "activate", G_CALLBACK((+[](GtkMenuItem* mi, gpointer data) {
                           auto* self = static_cast<AppIndicatorTray*>(data);
                           if (self->syncing_ || !self->on_click_) return;
                           const char* id =
                               static_cast<const char*>(g_object_get_data(G_OBJECT(mi), "qm-id"));
                           self->on_click_(id != nullptr ? id : "");
                         })),
                         this);
        // Separators have no entry and cannot be addressed. With a repeated id the last item wins
        // here, though each still reports its clicks.
        items_[item.id] = w;
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), w);
    }
    gtk_widget_show_all(menu);
    app_indicator_set_menu(ind, GTK_MENU(menu));
    // A new indicator is passive, which keeps it hidden until this call.
    app_indicator_set_status(ind, APP_INDICATOR_STATUS_ACTIVE);
    indicator_ = ind;
    return ok_status();
  });
  // Two layers of outcome: r itself fails when the call could not be carried out on the GTK
  // thread, while *r is the status the body returned.
  if (!r) return std::move(r).take_error();
  return std::move(*r);
}

Status AppIndicatorTray::set_label(const std::string& item_id, const std::string& label) {
  Result<Status> r = main_.invoke_and_wait([&]() -> Status {
    auto it = items_.find(item_id);
    if (it == items_.end()) return err("tray item not found: " + item_id);
    // Works for check items as well, since they are menu items too.
    gtk_menu_item_set_label(GTK_MENU_ITEM(it->second), label.c_str());
    return ok_status();
  });
  if (!r) return std::move(r).take_error();
  return std::move(*r);
}

Status AppIndicatorTray::set_checked(const std::string& item_id, bool checked) {
  Result<Status> r = main_.invoke_and_wait([&]() -> Status {
    auto it = items_.find(item_id);
    // An unknown id and an item without a check mark give the same error.
    if (it == items_.end() || !GTK_IS_CHECK_MENU_ITEM(it->second)) {
      return err("tray check item not found: " + item_id);
    }
    // Changing the mark emits "activate" before the setter returns, just as a click does. The flag
    // makes the handler ignore it, so on_click_ hears of the user's clicks and not of the
    // program's own changes.
    syncing_ = true;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(it->second), checked);
    syncing_ = false;
    return ok_status();
  });
  if (!r) return std::move(r).take_error();
  return std::move(*r);
}

}  // namespace qm::shell::gtk
