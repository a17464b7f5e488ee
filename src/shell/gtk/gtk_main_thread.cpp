#include "shell/gtk/gtk_main_thread.h"

#include "shell/post_and_wait.h"

#include <chrono>
#include <exception>
#include <future>
#include <memory>

namespace qm::shell::gtk {

namespace {

gboolean run_posted(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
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
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new std::function<void()>(std::move(task)), delete_posted);
}

Status GtkMainThread::run_and_wait(std::function<void()> task) {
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
  if (quitting_.exchange(true)) return;
  status_ = status;
  post([this] { g_main_loop_quit(loop_); });
}

}  // namespace qm::shell::gtk
