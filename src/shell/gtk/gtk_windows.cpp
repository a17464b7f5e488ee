#include "shell/gtk/gtk_windows.h"

#include "shell/app.h"
#include "shell/gtk/app_scheme.h"
#include "shell/gtk/gl_policy.h"
#include "shell/gtk/gtk_bridge.h"
#include "shell/page_bootstrap.h"
#include "support/language.h"

#include <gdk/gdkx.h>
// Xlib defines Status as a macro; ours is a type.
#undef Status

#include <algorithm>

namespace qm::shell::gtk {

namespace {

Error not_found(const std::string& label) { return err("window not found: " + label); }

// Without GL compositing WebKit blends each update over the view's last pixels, so whatever a
// page stops drawing on a clear ground stays on screen: only accelerated views are translucent.
bool is_translucent(const View& view) {
  return view.transparent && hardware_acceleration_policy() != WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER &&
         gdk_screen_is_composited(gtk_widget_get_screen(GTK_WIDGET(view.window)));
}

// Sets the page's root attribute data-window-surface, now or as soon as the root exists.
std::string surface_script(bool translucent) {
  return std::string(
             "(function () {\n"
             "  var surface = '") +
         (translucent ? "translucent" : "opaque") +
         "';\n"
         "  var set = function () {\n"
         "    if (!document.documentElement) return false;\n"
         "    document.documentElement.setAttribute('data-window-surface', surface);\n"
         "    return true;\n"
         "  };\n"
         "  if (!set()) document.addEventListener('readystatechange', set, { once: true });\n"
         "})();\n";
}

// Tells the shell when the page has drawn its first frame: two animation frames after the app's
// root first holds an element, or after the load if the page leaves the root empty.
constexpr const char* kFirstFrameScript = R"((function () {
  var handlers = window.webkit && window.webkit.messageHandlers;
  var frame = handlers && handlers.quillmereFrame;
  if (!frame) return;
  var sent = false;
  var report = function () {
    if (sent) return;
    sent = true;
    requestAnimationFrame(function () { requestAnimationFrame(function () { frame.postMessage(null); }); });
  };
  var watch = function () {
    var root = document.getElementById('root');
    if (!root || root.firstElementChild) return report();
    var seen = new MutationObserver(function () {
      if (root.firstElementChild) { seen.disconnect(); report(); }
    });
    seen.observe(root, { childList: true });
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', watch, { once: true });
  else watch();
  // A page may render its root a little after the load: ten frames on, an empty root is its face.
  var framesAfterLoad = 0;
  var countFrame = function () {
    if (sent) return;
    if (++framesAfterLoad >= 10) return report();
    requestAnimationFrame(countFrame);
  };
  window.addEventListener('load', function () { requestAnimationFrame(countFrame); }, { once: true });
})();
)";

// How long a shown window waits for its page's first frame before it shows anyway.
constexpr guint kFirstFrameGraceSeconds = 10;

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
}

Monitor to_monitor(GdkMonitor* m, int index) {
  GdkRectangle geo{}, work{};
  gdk_monitor_get_geometry(m, &geo);
  gdk_monitor_get_workarea(m, &work);
  const double s = gdk_monitor_get_scale_factor(m);
  const char* model = gdk_monitor_get_model(m);
  Monitor out;
  out.name = model != nullptr ? model : "monitor-" + std::to_string(index);
  out.bounds = {{geo.x * s, geo.y * s}, {geo.width * s, geo.height * s}};
  out.work_area = {{work.x * s, work.y * s}, {work.width * s, work.height * s}};
  out.scale_factor = s;
  return out;
}

int monitor_index(GdkDisplay* d, GdkMonitor* m) {
  for (int i = 0; i < gdk_display_get_n_monitors(d); ++i) {
    if (gdk_display_get_monitor(d, i) == m) return i;
  }
  return 0;
}

// Only app:// pages; the app opens no windows of its own from a page.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    if (!is_app_address(webkit_uri_request_get_uri(request))) {
      g_printerr("quillmere: navigation refused: %s\n", webkit_uri_request_get_uri(request));
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

GtkWidget* on_create_web_view(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // refuse window.open
}

// Other programs find a window's drop site by the XDND property of its top-level window, while
// this process's own drags (the page reordering its cards) find it by GDK's local record; taking
// the property away ends drops of files and text from elsewhere and keeps the page's own drags.
// Unsetting the web view's drop site would end both.
void withdraw_foreign_drop_site(GtkWidget* web, gpointer) {
  GdkWindow* top = gtk_widget_get_window(gtk_widget_get_toplevel(web));
  if (top == nullptr || !GDK_IS_X11_WINDOW(top)) return;
  GdkDisplay* display = gdk_window_get_display(top);
  for (const char* property : {"XdndAware", "_MOTIF_DRAG_RECEIVER_INFO"}) {
    XDeleteProperty(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(top),
                    gdk_x11_get_xatom_by_name_for_display(display, property));
  }
}

void on_web_process_terminated(WebKitWebView* web, WebKitWebProcessTerminationReason reason, gpointer) {
  g_printerr("quillmere: web process ended (%d); reloading the page\n", static_cast<int>(reason));
  webkit_web_view_reload(web);
}

// Where the X input focus is: on this window (or a child of it, like the focus child GDK gives
// a toplevel) or elsewhere. Windows of other clients may vanish meanwhile, hence the trap.
bool focus_within(Display* display, ::Window self) {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  for (int depth = 0; depth < 8 && focus != 0 && focus != PointerRoot; ++depth) {
    if (focus == self) return true;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, focus, &root, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    if (parent == root) return false;
    focus = parent;
  }
  return false;
}

// GTK reports a key grab (a global shortcut, a menu) as a focus loss too; the X input focus then
// stays with the window, while a real loss moves it elsewhere.
bool input_focus_is_in(GtkWindow* w) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
  if (gdk == nullptr || !GDK_IS_X11_WINDOW(gdk)) return false;
  GdkDisplay* display = gdk_window_get_display(gdk);
  gdk_x11_display_error_trap_push(display);
  const bool within = focus_within(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk));
  const bool failed = gdk_x11_display_error_trap_pop(display) != 0;
  return within && !failed;
}

}  // namespace

GtkWindows::GtkWindows(GtkMainThread& main) : main_(main) {}

GtkWindows::~GtkWindows() = default;  // windows live until the process ends

void GtkWindows::attach(App& app) {
  app_ = &app;
  web_context_ = webkit_web_context_new();
  webkit_web_context_set_cache_model(web_context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_app_scheme(web_context_, app.context());
  // navigator.language would otherwise need a generated C locale; the pages, the tray and the
  // notifications then agree on one language.
  const std::string language = preferred_page_language();
  const gchar* languages[] = {language.c_str(), nullptr};
  webkit_web_context_set_preferred_languages(web_context_, languages);
  if (GdkScreen* screen = gdk_screen_get_default()) {
    g_signal_connect(screen, "composited-changed", G_CALLBACK((+[](GdkScreen*, gpointer data) {
                       static_cast<GtkWindows*>(data)->on_composited_changed();
                     })),
                     this);
  }
}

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

void GtkWindows::forget(const std::string& label) {
  auto it = views_.find(label);
  if (it == views_.end()) return;
  std::unique_ptr<View> view = std::move(it->second);
  views_.erase(it);
  {
    std::lock_guard lock(labels_mutex_);
    labels_.erase(std::remove(labels_.begin(), labels_.end(), label), labels_.end());
  }
  fire(*view, {WindowEventKind::Destroyed, label, {}, {}});
  if (first_view_ == view->web) first_view_ = nullptr;
  g_object_unref(view->content);
  // The last window gone ends the application, as closing it would anywhere else.
  if (views_.empty() && app_ != nullptr) app_->exit(0);
}

void GtkWindows::install_page_scripts(View& view) {
  webkit_user_content_manager_remove_all_scripts(view.content);
  for (const std::string& source : {page_bootstrap_script(view.label), surface_script(is_translucent(view)),
                                    std::string(kFirstFrameScript)}) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(view.content, script);
    webkit_user_script_unref(script);
  }
}

void GtkWindows::apply_surface(View& view) {
  auto* widget = GTK_WIDGET(view.window);
  const bool translucent = is_translucent(view);
  GdkScreen* screen = gtk_widget_get_screen(widget);
  GdkVisual* visual = translucent ? gdk_screen_get_rgba_visual(screen) : gdk_screen_get_system_visual(screen);
  if (visual != nullptr) gtk_widget_set_visual(widget, visual);
  gtk_widget_set_app_paintable(widget, translucent);
  if (view.web != nullptr && view.transparent) {
    // Without a compositor, clear pixels show as black: paint the page on an opaque ground.
    const GdkRGBA ground = translucent ? GdkRGBA{0, 0, 0, 0} : GdkRGBA{1, 1, 1, 1};
    webkit_web_view_set_background_color(view.web, &ground);
  }
}

void GtkWindows::on_composited_changed() {
  for (auto& [label, view] : views_) {
    if (!view->transparent) continue;
    auto* widget = GTK_WIDGET(view->window);
    const bool was_visible = gtk_widget_get_visible(widget);
    int x = 0, y = 0;
    gtk_window_get_position(view->window, &x, &y);
    // A realized window keeps its visual: it is made again with the new one.
    if (was_visible) gtk_widget_hide(widget);
    if (gtk_widget_get_realized(widget)) gtk_widget_unrealize(widget);
    apply_surface(*view);
    install_page_scripts(*view);
    const std::string set = surface_script(is_translucent(*view));
    webkit_web_view_evaluate_javascript(view->web, set.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
    if (was_visible) {
      gtk_window_move(view->window, x, y);
      gtk_widget_show(widget);
    }
  }
}

WebKitWebView* GtkWindows::new_web_view(View& view) {
  view.content = webkit_user_content_manager_new();
  install_page_scripts(view);
  install_bridge(view);
  webkit_user_content_manager_register_script_message_handler(view.content, "quillmereFrame");
  g_signal_connect(view.content, "script-message-received::quillmereFrame",
                   G_CALLBACK((+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
                     auto* v = static_cast<View*>(data);
                     v->owner->page_drawn(*v);
                   })),
                   &view);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(settings, hardware_acceleration_policy());

  GObject* web = nullptr;
  if (first_view_ != nullptr) {
    web = G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", first_view_, "user-content-manager",
                                view.content, "settings", settings, nullptr));
  } else {
    web = G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                view.content, "settings", settings, nullptr));
  }
  g_object_unref(settings);
  auto* wv = WEBKIT_WEB_VIEW(web);
  g_signal_connect(wv, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(wv, "create", G_CALLBACK(on_create_web_view), nullptr);
  g_signal_connect(wv, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  g_signal_connect(wv, "load-changed",
                   G_CALLBACK((+[](WebKitWebView* w, WebKitLoadEvent event, gpointer data) {
                     if (event == WEBKIT_LOAD_FINISHED && is_app_address(webkit_web_view_get_uri(w))) {
                       auto* v = static_cast<View*>(data);
                       v->owner->page_loaded(*v);
                     }
                   })),
                   &view);
  if (first_view_ == nullptr) first_view_ = wv;
  return wv;
}

Status GtkWindows::create(const WindowConfig& config) {
  if (main_.is_main_thread()) return create_on_main(config);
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
  gtk_window_set_accept_focus(w, config.focusable);
  gtk_window_set_focus_on_map(w, config.focus && config.focusable);
  if (config.position) {
    gtk_window_move(w, static_cast<int>(config.position->x), static_cast<int>(config.position->y));
  }
  view->transparent = config.transparent;
  const auto& icon = app_->context().default_window_icon;
  if (!icon.empty()) {
    const int n = app_->context().default_window_icon_size;
    GdkPixbuf* pix =
        gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8, n, n, n * 4, nullptr, nullptr);
    gtk_window_set_icon(w, pix);
    g_object_unref(pix);
  }

  view->web = new_web_view(*view);
  // The page's drop site is registered on the top-level window when the view is realized.
  if (!config.file_drop)
    g_signal_connect_after(view->web, "realize", G_CALLBACK(withdraw_foreign_drop_site), nullptr);
  apply_surface(*view);
  gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(view->web));
  gtk_widget_show(GTK_WIDGET(view->web));
  connect_window_signals(*view);

  const std::size_t first = config.url.find_first_not_of('/');
  const std::string url =
      "app://localhost/" + (first == std::string::npos ? std::string() : config.url.substr(first));
  webkit_web_view_load_uri(view->web, url.c_str());
  View* raw = view.get();
  views_.emplace(config.label, std::move(view));
  {
    std::lock_guard lock(labels_mutex_);
    labels_.push_back(config.label);
  }
  if (config.visible) show_veiled(*raw, gtk_window_get_focus_on_map(w));
  return ok_status();
}

void GtkWindows::connect_window_signals(View& view) {
  auto* widget = GTK_WIDGET(view.window);
  g_signal_connect(widget, "configure-event",
                   G_CALLBACK((+[](GtkWidget*, GdkEventConfigure*, gpointer data) -> gboolean {
                     auto* v = static_cast<View*>(data);
                     int x = 0, y = 0, w = 0, h = 0;
                     gtk_window_get_position(v->window, &x, &y);
                     gtk_window_get_size(v->window, &w, &h);
                     const double s = gtk_widget_get_scale_factor(GTK_WIDGET(v->window));
                     const Position p{x * s, y * s};
                     const Size sz{w * s, h * s};
                     if (!(p == v->last_position)) {
                       v->last_position = p;
                       v->owner->fire(*v, {WindowEventKind::Moved, v->label, p, sz});
                     }
                     if (!(sz == v->last_size)) {
                       v->last_size = sz;
                       v->owner->fire(*v, {WindowEventKind::Resized, v->label, p, sz});
                     }
                     return FALSE;
                   })),
                   &view);
  g_signal_connect(widget, "focus-in-event",
                   G_CALLBACK((+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     auto* v = static_cast<View*>(data);
                     v->owner->fire(*v, {WindowEventKind::Focused, v->label, {}, {}});
                     return FALSE;
                   })),
                   &view);
  g_signal_connect(
      widget, "focus-out-event", G_CALLBACK((+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
        auto* v = static_cast<View*>(data);
        v->owner->fire(*v, {WindowEventKind::Unfocused, v->label, {}, {}, input_focus_is_in(v->window)});
        return FALSE;
      })),
      &view);
  g_signal_connect(widget, "delete-event", G_CALLBACK((+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     auto* v = static_cast<View*>(data);
                     v->owner->fire(*v, {WindowEventKind::CloseRequested, v->label, {}, {}});
                     return FALSE;  // the close goes ahead
                   })),
                   &view);
  g_signal_connect(widget, "map-event", G_CALLBACK((+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     apply_input_shape(*static_cast<View*>(data));
                     return FALSE;
                   })),
                   &view);
  g_signal_connect(widget, "destroy", G_CALLBACK((+[](GtkWidget*, gpointer data) {
                     auto* v = static_cast<View*>(data);
                     const std::string label = v->label;
                     v->owner->forget(label);
                   })),
                   &view);
}

void GtkWindows::page_loaded(View& view) {
  if (page_loaded_) page_loaded_(view.label, view.web);
}

void GtkWindows::show_veiled(View& view, bool focus_on_map) {
  auto* widget = GTK_WIDGET(view.window);
  if (!view.veiled) {
    // One pixel, not none: with GL compositing WebKit draws no frame for a window showing nothing.
    const cairo_rectangle_int_t dot{0, 0, 1, 1};
    cairo_region_t* shape = cairo_region_create_rectangle(&dot);
    gtk_widget_shape_combine_region(widget, shape);
    cairo_region_destroy(shape);
    view.veiled = true;
    // A page whose script fails never reports its frame: its window must not stay invisible.
    struct Waiting {
      GtkWindows* owner;
      std::string label;
    };
    g_timeout_add_seconds_full(
        G_PRIORITY_DEFAULT, kFirstFrameGraceSeconds,
        [](gpointer data) -> gboolean {
          auto* w = static_cast<Waiting*>(data);
          if (View* v = w->owner->find(w->label); v != nullptr && v->veiled) w->owner->page_drawn(*v);
          return G_SOURCE_REMOVE;
        },
        new Waiting{view.owner, view.label}, [](gpointer data) { delete static_cast<Waiting*>(data); });
  }
  const bool was = gtk_window_get_focus_on_map(view.window);
  gtk_window_set_focus_on_map(view.window, focus_on_map);
  gtk_widget_show(widget);
  gtk_window_set_focus_on_map(view.window, was);
}

void GtkWindows::page_drawn(View& view) {
  if (view.drawn) return;
  view.drawn = true;
  if (!view.veiled) return;
  view.veiled = false;
  gtk_widget_shape_combine_region(GTK_WIDGET(view.window), nullptr);
  if (view.focus_pending && gtk_widget_get_visible(GTK_WIDGET(view.window))) {
    gtk_window_present_with_time(view.window, gtk_get_current_event_time());
  }
  view.focus_pending = false;
}

void GtkWindows::apply_input_shape(View& view) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(view.window));
  if (gdk == nullptr) return;
  if (view.ignore_cursor) {
    cairo_region_t* empty = cairo_region_create();
    gdk_window_input_shape_combine_region(gdk, empty, 0, 0);
    cairo_region_destroy(empty);
  } else {
    gdk_window_input_shape_combine_region(gdk, nullptr, 0, 0);
  }
}

void GtkWindows::fire(View& view, const WindowEvent& event) {
  const auto handlers = view.handlers;  // a handler may add another
  for (const auto& h : handlers) {
    try {
      h(event);
    } catch (...) {
      g_printerr("quillmere: a window event handler failed\n");
    }
  }
}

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

template <class T>
Result<T> GtkWindows::query(const std::string& label, std::function<Result<T>(View&)> f) {
  auto run = [&]() -> Result<T> {
    View* v = find(label);
    if (v == nullptr) return not_found(label);
    return f(*v);
  };
  if (main_.is_main_thread()) return run();
  Result<Result<T>> r = main_.invoke_and_wait(run);
  if (!r) return std::move(r).take_error();
  return std::move(*r);
}

Status GtkWindows::show(const std::string& label) {
  return change(label, [](View& v) {
    if (!v.drawn) {
      show_veiled(v, gtk_window_get_focus_on_map(v.window));
      return ok_status();
    }
    gtk_widget_show(GTK_WIDGET(v.window));
    return ok_status();
  });
}

Status GtkWindows::hide(const std::string& label) {
  return change(label, [](View& v) {
    v.focus_pending = false;
    gtk_widget_hide(GTK_WIDGET(v.window));
    return ok_status();
  });
}

Status GtkWindows::focus(const std::string& label) {
  return change(label, [](View& v) {
    if (!v.drawn) {
      // The keyboard goes to it once it can be seen.
      show_veiled(v, false);
      v.focus_pending = true;
      return ok_status();
    }
    gtk_window_present_with_time(v.window, gtk_get_current_event_time());
    return ok_status();
  });
}

Status GtkWindows::set_size(const std::string& label, Size logical) {
  return change(label, [logical](View& v) {
    const int w = static_cast<int>(logical.width), h = static_cast<int>(logical.height);
    v.size = logical;
    apply_size_rules(v);
    gtk_window_set_default_size(v.window, w, h);
    gtk_window_resize(v.window, w, h);
    return ok_status();
  });
}

Status GtkWindows::set_min_size(const std::string& label, std::optional<Size> logical) {
  return change(label, [logical](View& v) {
    v.min_size = logical;
    apply_size_rules(v);
    return ok_status();
  });
}

Status GtkWindows::set_max_size(const std::string& label, std::optional<Size> logical) {
  return change(label, [logical](View& v) {
    v.max_size = logical;
    apply_size_rules(v);
    return ok_status();
  });
}

Status GtkWindows::set_position(const std::string& label, Position logical) {
  return change(label, [logical](View& v) {
    gtk_window_move(v.window, static_cast<int>(logical.x), static_cast<int>(logical.y));
    return ok_status();
  });
}

Status GtkWindows::set_resizable(const std::string& label, bool resizable) {
  return change(label, [resizable](View& v) {
    v.resizable = resizable;
    apply_size_rules(v);
    return ok_status();
  });
}

void GtkWindows::apply_size_rules(View& view) {
  if (view.resizable) {
    apply_size_limits(view.window, view.min_size, view.max_size);
  } else {
    apply_size_limits(view.window, view.size, view.size);
  }
}

void GtkWindows::apply_focus_rules(View& view) {
  const bool takes_focus = view.focusable && !view.non_activating;
  gtk_window_set_accept_focus(view.window, takes_focus);
  gtk_window_set_focus_on_map(view.window, takes_focus);
}

Status GtkWindows::set_focusable(const std::string& label, bool focusable) {
  return change(label, [focusable](View& v) {
    v.focusable = focusable;
    apply_focus_rules(v);
    return ok_status();
  });
}

Status GtkWindows::set_panel_behaviour(const std::string& label, const PanelBehaviour& behaviour) {
  return change(label, [behaviour](View& v) {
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
    return ok_status();
  });
}

Status GtkWindows::raise_without_focus(const std::string& label) {
  return change(label, [](View& v) {
    auto* widget = GTK_WIDGET(v.window);
    if (!v.drawn) {
      show_veiled(v, false);
    } else if (!gtk_widget_get_visible(widget)) {
      // Mapping it must not move the focus to it.
      const bool focus_on_map = gtk_window_get_focus_on_map(v.window);
      gtk_window_set_focus_on_map(v.window, FALSE);
      gtk_widget_show(widget);
      gtk_window_set_focus_on_map(v.window, focus_on_map);
    }
    if (GdkWindow* gdk = gtk_widget_get_window(widget)) gdk_window_raise(gdk);
    return ok_status();
  });
}

Status GtkWindows::set_always_on_top(const std::string& label, bool on_top) {
  return change(label, [on_top](View& v) {
    gtk_window_set_keep_above(v.window, on_top);
    return ok_status();
  });
}

Status GtkWindows::set_ignore_cursor_events(const std::string& label, bool ignore) {
  return change(label, [ignore](View& v) {
    v.ignore_cursor = ignore;
    apply_input_shape(v);
    return ok_status();
  });
}

Status GtkWindows::start_dragging(const std::string& label) {
  return change(label, [](View& v) -> Status {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(v.window));
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) return err("start_dragging: no pointer");
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(v.window, 1, x, y, gtk_get_current_event_time());
    return ok_status();
  });
}

Result<double> GtkWindows::scale_factor(const std::string& label) {
  return query<double>(label, [](View& v) -> Result<double> {
    return static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(v.window)));
  });
}

Result<Position> GtkWindows::outer_position(const std::string& label) {
  return query<Position>(label, [](View& v) -> Result<Position> {
    int x = 0, y = 0;
    gtk_window_get_position(v.window, &x, &y);
    const double s = gtk_widget_get_scale_factor(GTK_WIDGET(v.window));
    return Position{x * s, y * s};
  });
}

Result<Position> GtkWindows::inner_position(const std::string& label) {
  return query<Position>(label, [](View& v) -> Result<Position> {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(v.window));
    int x = 0, y = 0;
    if (gdk != nullptr) {
      gdk_window_get_origin(gdk, &x, &y);
    } else {
      gtk_window_get_position(v.window, &x, &y);
    }
    const double s = gtk_widget_get_scale_factor(GTK_WIDGET(v.window));
    return Position{x * s, y * s};
  });
}

Result<Size> GtkWindows::outer_size(const std::string& label) {
  return query<Size>(label, [](View& v) -> Result<Size> {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(v.window));
    const double s = gtk_widget_get_scale_factor(GTK_WIDGET(v.window));
    if (gdk != nullptr && gtk_widget_get_mapped(GTK_WIDGET(v.window))) {
      GdkRectangle r{};
      gdk_window_get_frame_extents(gdk, &r);
      return Size{r.width * s, r.height * s};
    }
    int w = 0, h = 0;
    gtk_window_get_size(v.window, &w, &h);
    return Size{w * s, h * s};
  });
}

Result<Size> GtkWindows::inner_size(const std::string& label) {
  return query<Size>(label, [](View& v) -> Result<Size> {
    int w = 0, h = 0;
    gtk_window_get_size(v.window, &w, &h);
    const double s = gtk_widget_get_scale_factor(GTK_WIDGET(v.window));
    return Size{w * s, h * s};
  });
}

Result<bool> GtkWindows::is_visible(const std::string& label) {
  return query<bool>(label, [](View& v) -> Result<bool> {
    return static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(v.window)));
  });
}

Result<std::optional<Monitor>> GtkWindows::current_monitor(const std::string& label) {
  return query<std::optional<Monitor>>(label, [](View& v) -> Result<std::optional<Monitor>> {
    GdkDisplay* d = gtk_widget_get_display(GTK_WIDGET(v.window));
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(v.window));
    GdkMonitor* m = nullptr;
    if (gdk != nullptr) {
      m = gdk_display_get_monitor_at_window(d, gdk);
    } else {
      int x = 0, y = 0;
      gtk_window_get_position(v.window, &x, &y);
      m = gdk_display_get_monitor_at_point(d, x, y);
    }
    if (m == nullptr) return std::optional<Monitor>();
    return std::optional<Monitor>(to_monitor(m, monitor_index(d, m)));
  });
}

Result<std::optional<Monitor>> GtkWindows::primary_monitor() {
  auto run = []() -> std::optional<Monitor> {
    GdkDisplay* d = gdk_display_get_default();
    if (d == nullptr) return std::nullopt;
    GdkMonitor* m = gdk_display_get_primary_monitor(d);
    if (m == nullptr && gdk_display_get_n_monitors(d) > 0) m = gdk_display_get_monitor(d, 0);
    if (m == nullptr) return std::nullopt;
    return to_monitor(m, monitor_index(d, m));
  };
  if (main_.is_main_thread()) return run();
  return main_.invoke_and_wait(run);
}

void GtkWindows::on_window_event(const std::string& label, WindowEventHandler handler) {
  auto add = [this, label, handler = std::move(handler)]() mutable {
    if (View* v = find(label)) v->handlers.push_back(std::move(handler));
  };
  if (main_.is_main_thread()) {
    add();
  } else {
    main_.post(std::move(add));
  }
}

Status GtkWindows::emit(const std::string& event, const nlohmann::json& payload) {
  std::string script = event_dispatch_script(event, payload);
  main_.post([this, script = std::move(script)] {
    for (auto& [label, view] : views_) {
      webkit_web_view_evaluate_javascript(view->web, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                          nullptr);
    }
  });
  return ok_status();
}

Status GtkWindows::emit_to(const std::string& label, const std::string& event,
                           const nlohmann::json& payload) {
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
