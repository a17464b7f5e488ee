#pragma once

#include "shell/context.h"
#include "shell/gtk/gtk_main_thread.h"
#include "shell/gtk/gtk_view.h"
#include "shell/ports/event_sink.h"
#include "shell/ports/window_host.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qm::shell {
class App;
}

namespace qm::shell::gtk {

// The windows and their web views, and the events to their pages. GTK objects are touched
// on the main thread only; other threads queue changes and wait for readings.
class GtkWindows final : public WindowHost, public EventSink {
 public:
  explicit GtkWindows(GtkMainThread& main);
  ~GtkWindows() override;

  // The web context and the page calls' destination; once, before the first window.
  void attach(App& app);

  Status create(const WindowConfig& config) override;
  bool exists(const std::string& label) override;
  std::vector<std::string> labels() override;
  Status present(const std::string& label, WindowPresence presence) override;
  Status set_frame(const std::string& label, const FrameRequest& frame) override;
  Status set_size_rules(const std::string& label, const SizeRules& rules) override;
  Status set_behaviour(const std::string& label, const WindowBehaviour& behaviour) override;
  Status start_dragging(const std::string& label) override;
  Result<WindowReading> read(const std::string& label) override;
  Result<std::optional<Monitor>> primary_monitor() override;
  void on_window_event(const std::string& label, WindowEventHandler handler) override;

  Status emit(const std::string& event, json::Text payload) override;
  Status emit_to(const std::string& label, const std::string& event, json::Text payload) override;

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

 private:
  Status create_on_main(const WindowConfig& config);
  Status change(const std::string& label, std::function<Status(View&)> f);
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
