#pragma once

#include "shell/ports/main_thread.h"

#include <glib.h>

#include <atomic>
#include <thread>

namespace qm::shell::gtk {

// The GLib main loop of the default context is the main thread.
class GtkMainThread final : public MainThread {
 public:
  GtkMainThread();
  bool is_main_thread() const override;
  void post(std::function<void()> task) override;
  Status run_and_wait(std::function<void()> task) override;

  // Runs the loop until quit(); on_ready runs from the loop once it turns.
  int run(const std::function<void()>& on_ready);
  // Ends the loop after the closures already queued.
  void quit(int status);
  bool ended() const { return ended_; }

 private:
  std::thread::id main_id_;
  GMainLoop* loop_ = nullptr;
  std::atomic<bool> ended_{false};
  std::atomic<bool> quitting_{false};
  std::atomic<int> status_{0};
};

}  // namespace qm::shell::gtk
