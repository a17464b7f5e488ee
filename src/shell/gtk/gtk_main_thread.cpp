/*
 * Turns the GLib main loop into a task queue that other threads can post to or wait on. A posted
 * closure is moved to the heap, run once from the loop and then deleted by GLib's destroy
 * callback. Quitting is itself a posted task, so it takes its turn behind earlier ones.
 */
#include "shell/gtk/gtk_main_thread.h"

#include "shell/post_and_wait.h"

#include <chrono>
#include <exception>
#include <future>
#include <memory>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace qm::shell::gtk {

namespace {

// GLib's main context locks with futexes, which a thread sanitizer does not see: in its builds
// the posted task is said to pass from the posting thread to the main one.
#if defined(__SANITIZE_THREAD__)
void hand_over(void* task) { __tsan_release(task); }
void take_over(void* task) { __tsan_acquire(task); }
#else
void hand_over(void*) {}
void take_over(void*) {}
#endif

gboolean run_posted(gpointer data) {
  take_over(data);
  auto* task = static_cast<std::function<void()>*>(data);
  // An exception must not unwind through GLib's C frames, so it ends here as a log line.
  try {
    (*task)();
  } catch (const std::exception& e) {
    g_printerr("quillmere: main-thread task failed: %s\n", e.what());
  } catch (...) {
    g_printerr("quillmere: main-thread task failed\n");
  }
  return G_SOURCE_REMOVE;
}

void delete_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

GtkMainThread::GtkMainThread() : main_id_(std::this_thread::get_id()) {
  loop_ = g_main_loop_new(nullptr, FALSE);
}

bool GtkMainThread::is_main_thread() const { return std::this_thread::get_id() == main_id_; }

void GtkMainThread::post(std::function<void()> task) {
  auto* posted = new std::function<void()>(std::move(task));
  hand_over(posted);
  // Sources of equal priority run in the order they were added, which quit() relies on.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, posted, delete_posted);
}

Status GtkMainThread::run_and_wait(std::function<void()> task) {
  // Waiting here for a queued task would block the very loop that has to run it.
  if (is_main_thread()) {
    task();
    return ok_status();
  }
  return post_and_wait(*this, std::move(task), [this] { return ended_.load(); });
}

int GtkMainThread::run(const std::function<void()>& on_ready) {
  if (on_ready) post(on_ready);
  g_main_loop_run(loop_);
  ended_ = true;
  return status_;
}

void GtkMainThread::quit(int status) {
  // The first call wins: quit(0) followed by quit(3) ends with status 0.
  if (quitting_.exchange(true)) return;
  status_ = status;
  post([this] { g_main_loop_quit(loop_); });
}

}  // namespace qm::shell::gtk
