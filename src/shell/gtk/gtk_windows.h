#pragma once

#include "shell/context.h"
#include "shell/gtk/gtk_main_thread.h"
#include "shell/ports/event_sink.h"
#include "shell/ports/window_host.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace qm::shell {
class App;
}

namespace qm::shell::gtk {

// One window: a GTK toplevel holding one web view with its own user-content manager.
struct View {
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* web = nullptr;
  WebKitUserContentManager* content = nullptr;
  bool ignore_cursor = false;
  bool focusable = true;        // set_focusable
  bool non_activating = false;  // a panel that never takes the keyboard by itself
  PanelLevel level = PanelLevel::Floating;
  std::optional<Size> min_size;  // GTK sets both limits at once, so each is kept here
  std::optional<Size> max_size;
  // A fixed-size window stays resizable for GTK, held by limits at its size: a window GTK
  // itself keeps from resizing never gets smaller than the web view's natural size.
  bool resizable = true;
  bool transparent = false;
  // Until its page has drawn a frame, a shown window is mapped with a one-pixel shape: mapped,
  // so the page runs its animation frames, and all but empty, so no blank rectangle shows.
  bool drawn = false;
  bool veiled = false;
  bool focus_pending = false;
  Size size;  // logical, as last asked for
  Position last_position{-1e9, -1e9};
  Size last_size{-1, -1};
  std::vector<WindowEventHandler> handlers;
  class GtkWindows* owner = nullptr;
};

// The windows and their web views, and the events to their pages. GTK objects are touched
// on the main thread only; other threads queue changes and wait for queries.
class GtkWindows final : public WindowHost, public EventSink {
 public:
  explicit GtkWindows(GtkMainThread& main);
  ~GtkWindows() override;

  // The web context and the page calls' destination; once, before the first window.
  void attach(App& app);

  Status create(const WindowConfig& config) override;
  bool exists(const std::string& label) override;
  std::vector<std::string> labels() override;
  Status show(const std::string& label) override;
  Status hide(const std::string& label) override;
  Status focus(const std::string& label) override;
  Status set_size(const std::string& label, Size logical) override;
  Status set_min_size(const std::string& label, std::optional<Size> logical) override;
  Status set_max_size(const std::string& label, std::optional<Size> logical) override;
  Status set_position(const std::string& label, Position logical) override;
  Status set_resizable(const std::string& label, bool resizable) override;
  Status set_focusable(const std::string& label, bool focusable) override;
  Status set_always_on_top(const std::string& label, bool on_top) override;
  Status set_ignore_cursor_events(const std::string& label, bool ignore) override;
  Status set_panel_behaviour(const std::string& label, const PanelBehaviour& behaviour) override;
  Status raise_without_focus(const std::string& label) override;
  Status start_dragging(const std::string& label) override;
  Result<double> scale_factor(const std::string& label) override;
  Result<Position> outer_position(const std::string& label) override;
  Result<Position> inner_position(const std::string& label) override;
  Result<Size> outer_size(const std::string& label) override;
  Result<Size> inner_size(const std::string& label) override;
  Result<bool> is_visible(const std::string& label) override;
  Result<std::optional<Monitor>> current_monitor(const std::string& label) override;
  Result<std::optional<Monitor>> primary_monitor() override;
  void on_window_event(const std::string& label, WindowEventHandler handler) override;

  Status emit(const std::string& event, const nlohmann::json& payload) override;
  Status emit_to(const std::string& label, const std::string& event, const nlohmann::json& payload) override;

  // Main thread only: the view of a label, or null.
  View* find(const std::string& label);
  App* app() { return app_; }
  GtkMainThread& main() { return main_; }
  // Main thread: called from the window's destroy handler.
  void forget(const std::string& label);
  // Main thread: told when a window has finished loading an app:// page (the test hook uses it).
  using PageLoadedHandler = std::function<void(const std::string& label, WebKitWebView* web)>;
  void on_page_loaded(PageLoadedHandler handler) { page_loaded_ = std::move(handler); }
  void page_loaded(View& view);
  // Main thread: the page's first frame is drawn (or it never said so in time).
  void page_drawn(View& view);

 private:
  Status create_on_main(const WindowConfig& config);
  WebKitWebView* new_web_view(View& view);
  Status change(const std::string& label, std::function<Status(View&)> f);
  template <class T>
  Result<T> query(const std::string& label, std::function<Result<T>(View&)> f);
  void fire(View& view, const WindowEvent& event);
  static void connect_window_signals(View& view);
  static void apply_input_shape(View& view);
  static void apply_focus_rules(View& view);
  static void apply_size_rules(View& view);
  // The RGBA visual only while a compositing manager runs; an opaque window otherwise, and the
  // page is told which through the root attribute data-window-surface.
  static void apply_surface(View& view);
  static void install_page_scripts(View& view);
  static void show_veiled(View& view, bool focus_on_map);
  void on_composited_changed();

  GtkMainThread& main_;
  App* app_ = nullptr;
  WebKitWebContext* web_context_ = nullptr;
  WebKitWebView* first_view_ = nullptr;                 // later views share its web process
  std::map<std::string, std::unique_ptr<View>> views_;  // main thread only
  PageLoadedHandler page_loaded_;
  mutable std::mutex labels_mutex_;
  std::vector<std::string> labels_;  // creation order; readable from any thread
};

}  // namespace qm::shell::gtk
