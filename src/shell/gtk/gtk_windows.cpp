/*
 * Keeps the application's windows by label and carries out requests on them, from whichever thread
 * they come. The views belong to the GTK main thread; a second list of labels, under a mutex, lets
 * other threads check that a window exists. Changes and page events are posted to the main thread,
 * while creating and reading wait for its answer. attach must run before the first create, as it
 * supplies the app and the web context. A window's life ends in forget, reached from its destroy
 * signal.
 */
#include "shell/gtk/gtk_windows.h"

#include "shell/app.h"
#include "shell/gtk/app_scheme.h"
#include "shell/gtk/gtk_first_frame.h"
#include "shell/gtk/gtk_surface.h"
#include "shell/gtk/gtk_web_view.h"
#include "shell/gtk/gtk_window_events.h"
#include "shell/gtk/gtk_window_presence.h"
#include "shell/gtk/gtk_window_readings.h"
#include "shell/page_bootstrap.h"
#include "support/language.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qm::shell::gtk {

namespace {

Error not_found(const std::string& label) { return err("window not found: " + label); }

// Limits are in logical points, with fractions cut off. A limit left out has no hint bit, so it is
// lifted; with neither given, the window loses both.
void apply_size_limits(GtkWindow* w, std::optional<Size> min, std::optional<Size> max) {
  GdkGeometry g{};
  int hints = 0;
  if (min) {
    g.min_width = static_cast<int>(min->width);
    g.min_height = static_cast<int>(min->height);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (max) {
    g.max_width = static_cast<int>(max->width);
    g.max_height = static_cast<int>(max->height);
    hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(w, nullptr, &g, static_cast<GdkWindowHints>(hints));
  // GTK hands the limits to the window manager only with its own next request; a request sent
  // before that must not meet the old ones.
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w))) {
    gdk_window_set_geometry_hints(gdk, &g, static_cast<GdkWindowHints>(hints));
  }
}

// A fixed window is held by equal minimum and maximum: a view.size of 400 by 300 becomes both
// limits. view.size must therefore be current before this is called.
void apply_size_rules(View& view) {
  if (view.resizable) {
    apply_size_limits(view.window, view.min_size, view.max_size);
  } else {
    apply_size_limits(view.window, view.size, view.size);
  }
}

// Both conditions live in the view, so changing one keeps the other in force.
void apply_focus_rules(View& view) {
  const bool takes_focus = view.focusable && !view.non_activating;
  gtk_window_set_accept_focus(view.window, takes_focus);
  gtk_window_set_focus_on_map(view.window, takes_focus);
}

// ---- frames

// A window that moves and shrinks keeps its top: the pill stands there in both looks.
OldPixelsStay old_pixels_stay(double top, Size now, double next_top, Size next) {
  // Picks the edge at which the old picture still fits, in physical pixels with one pixel of
  // tolerance for rounding. From top 100, height 300 to top 200, height 200 the bottom stays at
  // 400: at_bottom.
  if (std::abs(top + now.height - (next_top + next.height)) <= 1) return OldPixelsStay::at_bottom;
  // From top 100, height 300 to top 150, height 200 neither edge stays, but the window shrinks:
  // at_top. From top 100, height 200 to top 50, height 400 neither edge stays and it grows:
  // nowhere.
  if (std::abs(top - next_top) <= 1 || next.height <= now.height) return OldPixelsStay::at_top;
  return OldPixelsStay::nowhere;
}

// Called before the request, while the window still has its old frame (physical pixels).
void show_new_size_with_page_frame(View& v, const FrameRequest& frame, double s) {
  int w = 0, h = 0, x = 0, y = 0;
  gtk_window_get_size(v.window, &w, &h);
  gtk_window_get_position(v.window, &x, &y);
  const Size now = v.asked.size({w * s, h * s});
  const Size next{frame.size->width * s, frame.size->height * s};
  // With no real change of size there is no new page frame to wait for. The comparison uses
  // v.asked, so a resize still on its way is taken into account.
  if (within_a_pixel(now, next)) return;
  if (frame.new_size_shows == NewSizeShows::page_frame_veiled) {
    veil_until_drawn_at(v, *frame.size);
    return;
  }
  // A request without a position leaves the window at its believed place, so the target rectangle
  // starts there. The rectangle is in pixels, while frame.size stays in points.
  const Position at = v.asked.position({x * s, y * s});
  const Position to = frame.position ? Position{frame.position->x * s, frame.position->y * s} : at;
  keep_old_look_until_drawn_at(v, *frame.size, Rect{to, next}, old_pixels_stay(at.y, now, to.y, next));
}

// Size and place go out as one request: a manager that applied a move with the old size would
// keep that size's share on screen and put the window elsewhere.
void request_frame(View& v, const FrameRequest& frame) {
  auto* widget = GTK_WIDGET(v.window);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  const bool mapped = gdk != nullptr && gtk_widget_get_mapped(widget);
  const double s = gtk_widget_get_scale_factor(widget);
  if (frame.size && mapped && frame.new_size_shows != NewSizeShows::at_once) {
    show_new_size_with_page_frame(v, frame, s);
  }
  if (frame.size) {
    const int w = static_cast<int>(frame.size->width), h = static_cast<int>(frame.size->height);
    // The new size is stored before the rules are applied: a fixed window would otherwise still be
    // pinned to its old size when the resize goes out.
    v.size = *frame.size;
    apply_size_rules(v);
    gtk_window_set_default_size(v.window, w, h);
    gtk_window_resize(v.window, w, h);
  }
  if (frame.position) {
    const int x = static_cast<int>(frame.position->x), y = static_cast<int>(frame.position->y);
    // gtk_window_resize has only queued its part, so a mapped window gets size and place together
    // straight from GDK. An unmapped one has no frame on screen to disturb; GTK keeps the place
    // for when it is mapped.
    if (mapped && frame.size) {
      gdk_window_move_resize(gdk, x, y, static_cast<int>(frame.size->width),
                             static_cast<int>(frame.size->height));
    } else {
      gtk_window_move(v.window, x, y);
    }
    // Kept in points, so that a hidden window can be put back here when it is shown again.
    v.place = *frame.position;
  }
  // v.asked works in physical pixels, like the reports on_configure gives it: 400 by 300 points at
  // scale 2 is noted as 800 by 600. A part that was not requested stays empty.
  std::optional<Position> position;
  std::optional<Size> size;
  if (frame.position) position = Position{frame.position->x * s, frame.position->y * s};
  if (frame.size) size = Size{frame.size->width * s, frame.size->height * s};
  v.asked.ask(position, size, std::chrono::steady_clock::now());
}

// ---- behaviour

void apply_panel_behaviour(View& v, const PanelBehaviour& behaviour) {
  // A field left empty keeps its present setting.
  if (behaviour.non_activating) {
    v.non_activating = *behaviour.non_activating;
    apply_focus_rules(v);
  }
  if (behaviour.all_workspaces) {
    if (*behaviour.all_workspaces) {
      gtk_window_stick(v.window);
    } else {
      gtk_window_unstick(v.window);
    }
  }
  if (behaviour.level) v.level = *behaviour.level;
  // Every panel floats: X11 has one layer above ordinary windows for both levels.
  gtk_window_set_keep_above(v.window, TRUE);
}

// WebKit checks the web process's memory by reading its whole memory map (/proc/self/smaps,
// some 25 ms of CPU); every 30 s, its default, that is half of what a hidden window costs. Checked
// every 5 minutes instead; the system running low on memory is watched apart from this check.
WebKitWebContext* new_web_context() {
  WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_poll_interval(memory, 300);
  // The memory settings can be given only while the context is constructed, hence g_object_new.
  // The context keeps its own copy, so ours is freed.
  auto* context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", memory, nullptr));
  webkit_memory_pressure_settings_free(memory);
  return context;
}

}  // namespace

GtkWindows::GtkWindows(GtkMainThread& main) : main_(main) {}

GtkWindows::~GtkWindows() = default;  // windows live until the process ends

void GtkWindows::attach(App& app) {
  app_ = &app;
  // Scheme, cache model and languages are set on the context here, before any view starts loading
  // in it.
  web_context_ = new_web_context();
  webkit_web_context_set_cache_model(web_context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_app_scheme(web_context_, app.context());
  // navigator.language would otherwise need a generated C locale; the pages, the tray and the
  // notifications then agree on one language.
  const std::string language = preferred_page_language();
  const gchar* languages[] = {language.c_str(), nullptr};
  webkit_web_context_set_preferred_languages(web_context_, languages);
  // Whether a window can be translucent depends on a running compositor, so each view's surface is
  // redone when one starts or stops. The handler holds this object's bare pointer, so the object
  // must outlive the signal.
  if (GdkScreen* screen = gdk_screen_get_default()) {
    g_signal_connect(screen, "composited-changed", G_CALLBACK((+[](GdkScreen*, gpointer data) {
                       static_cast<GtkWindows*>(data)->on_composited_changed();
                     })),
                     this);
  }
}

// Reads views_ without a lock, so it belongs to the main thread; other threads ask exists().
View* GtkWindows::find(const std::string& label) {
  auto it = views_.find(label);
  return it == views_.end() ? nullptr : it->second.get();
}

bool GtkWindows::exists(const std::string& label) {
  std::lock_guard lock(labels_mutex_);
  return std::find(labels_.begin(), labels_.end(), label) != labels_.end();
}

std::vector<std::string> GtkWindows::labels() {
  std::lock_guard lock(labels_mutex_);
  return labels_;
}

// The view leaves both lists before its handlers run, so a handler for Destroyed no longer finds
// the label and may create a window under it again. The local pointer keeps the View alive until
// the function returns.
void GtkWindows::forget(const std::string& label) {
  auto it = views_.find(label);
  if (it == views_.end()) return;
  std::unique_ptr<View> view = std::move(it->second);
  views_.erase(it);
  {
    std::lock_guard lock(labels_mutex_);
    labels_.erase(std::remove(labels_.begin(), labels_.end(), label), labels_.end());
  }
  fire_window_event(*view, {WindowEventKind::Destroyed, label, {}, {}});
  // A later window must not be related to a web view that is gone; with this cleared, the next one
  // starts from the context and becomes the new first view.
  if (first_view_ == view->web) first_view_ = nullptr;
  // Gives back the reference taken when new_web_view made the content manager.
  g_object_unref(view->content);
  // The last window gone ends the application, as closing it would anywhere else.
  if (views_.empty() && app_ != nullptr) app_->exit(0);
}

void GtkWindows::on_composited_changed() {
  for (auto& [label, view] : views_) resurface(*view);
}

void GtkWindows::page_loaded(View& view) {
  if (page_loaded_) page_loaded_(view.label, view.web);
}

Status GtkWindows::create(const WindowConfig& config) {
  if (main_.is_main_thread()) return create_on_main(config);
  // Capturing by reference works because this thread waits for the call to end. The outer result
  // tells whether the call was carried out, the inner one whether the window was made.
  Result<Status> r = main_.invoke_and_wait([&] { return create_on_main(config); });
  if (!r) return std::move(r).take_error();
  return std::move(*r);
}

Status GtkWindows::create_on_main(const WindowConfig& config) {
  if (app_ == nullptr) return err("the shell is not built");
  if (find(config.label) != nullptr) return err("a window labelled " + config.label + " exists");
  auto view = std::make_unique<View>();
  view->label = config.label;
  view->owner = this;
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* w = GTK_WINDOW(widget);
  view->window = w;
  gtk_window_set_title(w, config.title.c_str());
  gtk_window_set_default_size(w, static_cast<int>(config.size.width), static_cast<int>(config.size.height));
  view->min_size = config.min_size;
  view->max_size = config.max_size;
  view->resizable = config.resizable;
  view->size = config.size;
  apply_size_rules(*view);
  gtk_window_set_decorated(w, config.decorations);
  gtk_window_set_keep_above(w, config.always_on_top);
  gtk_window_set_skip_taskbar_hint(w, config.skip_taskbar);
  gtk_window_set_skip_pager_hint(w, config.skip_taskbar);
  view->focusable = config.focusable;
  view->hide_on_close = config.hide_on_close;
  gtk_window_set_accept_focus(w, config.focusable);
  gtk_window_set_focus_on_map(w, config.focus && config.focusable);
  if (config.position) {
    gtk_window_move(w, static_cast<int>(config.position->x), static_cast<int>(config.position->y));
    view->place = config.position;
  }
  // These must be set before new_web_view, which builds the page's start scripts from the view.
  view->transparent = config.transparent;
  view->snapshot_at_start = config.snapshot_at_start;
  const auto& icon = app_->context().default_window_icon;
  if (!icon.empty()) {
    const int n = app_->context().default_window_icon_size;
    // The pixbuf does not copy the pixels, so the context's icon bytes must outlive it. They are
    // RGBA rows without padding: a size of 32 needs 128 bytes a row and 4096 in all.
    GdkPixbuf* pix =
        gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8, n, n, n * 4, nullptr, nullptr);
    gtk_window_set_icon(w, pix);
    g_object_unref(pix);
  }

  // The first window starts a web process from the context; later ones are related to it and share
  // that process.
  view->web = new_web_view(*view, web_context_, first_view_);
  if (first_view_ == nullptr) first_view_ = view->web;
  // The realize handler has to be connected before anything realizes the web view, so this comes
  // ahead of showing the window.
  if (!config.file_drop) refuse_foreign_drops(*view);
  apply_surface(*view);
  gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(view->web));
  gtk_widget_show(GTK_WIDGET(view->web));
  connect_window_signals(*view);

  const std::size_t first = config.url.find_first_not_of('/');
  const std::string url =
      "app://localhost/" + (first == std::string::npos ? std::string() : config.url.substr(first));
  webkit_web_view_load_uri(view->web, url.c_str());
  // Signal handlers already hold this address. Moving the unique_ptr into the map leaves the View
  // itself where it is.
  View* raw = view.get();
  views_.emplace(config.label, std::move(view));
  {
    std::lock_guard lock(labels_mutex_);
    labels_.push_back(config.label);
  }
  // Nothing is drawn yet, so the window is shown veiled; the focus hint set above decides whether
  // it asks for the keyboard.
  if (config.visible) show_veiled(*raw, gtk_window_get_focus_on_map(w));
  return ok_status();
}

// On the main thread f runs at once and its status is returned. From another thread, success means
// only that the label existed when asked: f runs later, its own error is dropped, and the window
// is looked up again because it may have closed meanwhile. What f captures must be held by value.
Status GtkWindows::change(const std::string& label, std::function<Status(View&)> f) {
  if (main_.is_main_thread()) {
    View* v = find(label);
    if (v == nullptr) return not_found(label);
    return f(*v);
  }
  if (!exists(label)) return not_found(label);
  main_.post([this, label, f = std::move(f)] {
    if (View* v = find(label)) {
      Status ignored = f(*v);
      (void)ignored;
    }
  });
  return ok_status();
}

Status GtkWindows::present(const std::string& label, WindowPresence presence) {
  return change(label, [presence](View& v) {
    switch (presence) {
      case WindowPresence::hidden:
        hide_window(v);
        break;
      case WindowPresence::shown:
        show_window(v);
        break;
      case WindowPresence::raised_without_focus:
        raise_without_focus(v);
        break;
      case WindowPresence::focused:
        focus_window(v);
        break;
    }
    return ok_status();
  });
}

Status GtkWindows::set_frame(const std::string& label, const FrameRequest& frame) {
  return change(label, [frame](View& v) {
    request_frame(v, frame);
    return ok_status();
  });
}

Status GtkWindows::set_size_rules(const std::string& label, const SizeRules& rules) {
  return change(label, [rules](View& v) {
    // The three rules are replaced together, so an empty minimum or maximum lifts that limit. A
    // window made fixed is pinned to view.size, the size from its creation or a frame request.
    v.resizable = rules.resizable;
    v.min_size = rules.min_size;
    v.max_size = rules.max_size;
    apply_size_rules(v);
    return ok_status();
  });
}

Status GtkWindows::set_behaviour(const std::string& label, const WindowBehaviour& behaviour) {
  return change(label, [behaviour](View& v) {
    // Empty fields leave their settings alone.
    if (behaviour.focusable) {
      v.focusable = *behaviour.focusable;
      apply_focus_rules(v);
    }
    if (behaviour.ignore_cursor_events) {
      // Stored as well as applied, because the input shape is applied again at each map.
      v.ignore_cursor = *behaviour.ignore_cursor_events;
      apply_input_shape(v);
    }
    if (behaviour.always_on_top) gtk_window_set_keep_above(v.window, *behaviour.always_on_top);
    // Comes last: a panel is kept above other windows even if the same request turns always_on_top
    // off.
    if (behaviour.panel) apply_panel_behaviour(v, *behaviour.panel);
    return ok_status();
  });
}

Status GtkWindows::start_dragging(const std::string& label) {
  return change(label, [](View& v) -> Status {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(v.window));
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) return err("start_dragging: no pointer");
    // A press already released was a click: a move begun now would wait for a release that came
    // before it, and the window manager would keep the pointer and the keys until another click.
    GdkModifierType buttons{};
    gdk_device_get_state(pointer, gtk_widget_get_window(GTK_WIDGET(v.window)), nullptr, &buttons);
    if ((buttons & GDK_BUTTON1_MASK) == 0) return ok_status();
    int x = 0, y = 0;
    // Root coordinates, as the move drag expects; they are passed on unscaled.
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(v.window, 1, x, y, gtk_get_current_event_time());
    return ok_status();
  });
}

Result<WindowReading> GtkWindows::read(const std::string& label) {
  auto run = [&]() -> Result<WindowReading> {
    View* v = find(label);
    if (v == nullptr) return not_found(label);
    return read_window(*v);
  };
  if (main_.is_main_thread()) return run();
  // Two results are nested: the outer one fails when the main thread could not run the read, the
  // inner one when no window has the label.
  Result<Result<WindowReading>> r = main_.invoke_and_wait(run);
  if (!r) return std::move(r).take_error();
  return std::move(*r);
}

Result<std::optional<Monitor>> GtkWindows::primary_monitor() {
  if (main_.is_main_thread()) return primary_monitor_now();
  return main_.invoke_and_wait([] { return primary_monitor_now(); });
}

void GtkWindows::on_window_event(const std::string& label, WindowEventHandler handler) {
  // A label without a window is passed over silently. Called from another thread, the handler is
  // added later, so it misses events fired before then.
  auto add = [this, label, handler = std::move(handler)]() mutable {
    if (View* v = find(label)) v->handlers.push_back(std::move(handler));
  };
  if (main_.is_main_thread()) {
    add();
  } else {
    main_.post(std::move(add));
  }
}

Status GtkWindows::emit(const std::string& event, json::Text payload) {
  // The script is built once on the calling thread and run in each page. No callback is given, so
  // what a page makes of it is not reported, and success is returned even with no window open.
  std::string script = event_dispatch_script(event, payload);
  main_.post([this, script = std::move(script)] {
    for (auto& [label, view] : views_) {
      webkit_web_view_evaluate_javascript(view->web, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                          nullptr);
    }
  });
  return ok_status();
}

Status GtkWindows::emit_to(const std::string& label, const std::string& event, json::Text payload) {
  // Checked here so the caller learns of an unknown label, and looked up again in the posted call,
  // since the window may close in between.
  if (!exists(label)) return not_found(label);
  std::string script = event_dispatch_script(event, payload);
  main_.post([this, label, script = std::move(script)] {
    if (View* v = find(label)) {
      webkit_web_view_evaluate_javascript(v->web, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                          nullptr);
    }
  });
  return ok_status();
}

}  // namespace qm::shell::gtk
