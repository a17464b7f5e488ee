// The test hook: compiled only with QUILLMERE_TEST_HOOK (never in release builds).
//
// Requests, one JSON object per line on standard input; each gets one answer line on standard
// output: {"id": N, "ok": true, "value": ...} or {"id": N, "ok": false, "error": "..."}.
//   {"id":1,"op":"eval","window":"main","script":"return 1 + 1"}   async function body; awaited
//   {"id":2,"op":"windows"}                                         labels, visibility, geometry
//   {"id":3,"op":"emit","event":"tasks-updated","payload":null}     to every window
//   {"id":4,"op":"dialog"}                                          the open dialog's kind or null
//   {"id":5,"op":"answer_dialog","accept":true,"path":"/tmp/x"}     answers the open dialog
//   {"id":6,"op":"snapshot","window":"main","path":"/tmp/main.png"} PNG of the page
//   {"id":7,"op":"window","window":"main","action":"show"}          show, hide or focus
// Unasked lines: {"event":"hook-ready"} at start, and {"event":"painted","window":label} each time
// a window's page has loaded, rendered into its root and painted two animation frames.
#include "shell/gtk/test_hook.h"

#ifdef QUILLMERE_TEST_HOOK

#include "shell/app.h"
#include "shell/gtk/gtk_plugins.h"
#include "shell/gtk/gtk_windows.h"
#include "shell/gtk/painted_script.h"
#include "support/json_generic.h"

#include <gdk/gdkx.h>
// Xlib defines Status as a macro; ours is a type.
#undef Status

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace qm::shell::gtk {

namespace {

using nlohmann::json;

// Answers are written by the reader thread as well as the main thread; holding this for a whole
// line keeps two answers from mixing.
std::mutex out_mutex;

// Indent -1 puts the object on one line, and line breaks inside strings are escaped, so one call
// gives one protocol line. The replace handler substitutes invalid UTF-8 where the default would
// throw. The flush matters when stdout is a pipe, which would otherwise hold the line back in its
// buffer.
void write_line(const json& j) {
  const std::string line = j.dump(-1, ' ', false, json::error_handler_t::replace);
  std::lock_guard lock(out_mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Operations with nothing to return pass nullptr, which converts to JSON null, so "value" is
// present in each successful answer.
void answer_ok(const json& id, json value) {
  write_line({{"id", id}, {"ok", true}, {"value", std::move(value)}});
}

void answer_error(const json& id, const std::string& text) {
  write_line({{"id", id}, {"ok", false}, {"error", text}});
}

// Carries the request's id through the callback's untyped data pointer. handle() allocates it and
// on_eval_done() frees it.
struct Pending {
  json id;
};

// Takes ownership of the Pending first, so each return path frees it. A null value means the call
// failed, for instance because the script threw, and the GError's message becomes the answer.
void on_eval_done(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Pending> p(static_cast<Pending*>(data));
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value == nullptr) {
    answer_error(p->id, error != nullptr ? error->message : "script failed");
    g_clear_error(&error);
    return;
  }
  // undefined has no JSON form, so a script without a return value answers null. "return 1 + 1"
  // gives the text "2", which is parsed back so that the answer holds the number 2 and not a
  // string.
  json out = nullptr;
  if (!jsc_value_is_undefined(value)) {
    char* text = jsc_value_to_json(value, 0);
    if (text != nullptr) out = json::parse(text, nullptr, false);
    g_free(text);
    // With exceptions off, unreadable text parses to a discarded value, which would not be written
    // as valid JSON; null takes its place.
    if (out.is_discarded()) out = nullptr;
  }
  g_object_unref(value);
  answer_ok(p->id, std::move(out));
}

// The data is the pair made in handle(): the request's id and the path of the PNG. The unique_ptr
// frees it on success and failure alike.
void on_snapshot_done(GObject* source, GAsyncResult* result, gpointer data) {
  auto* p = static_cast<std::pair<json, std::string>*>(data);
  std::unique_ptr<std::pair<json, std::string>> own(p);
  GError* error = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (surface == nullptr) {
    answer_error(p->first, error != nullptr ? error->message : "snapshot failed");
    g_clear_error(&error);
    return;
  }
  // The status and the size are taken before the surface is destroyed, so the surface is released
  // once, ahead of both the error answer and the success answer.
  const cairo_status_t s = cairo_surface_write_to_png(surface, p->second.c_str());
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  cairo_surface_destroy(surface);
  if (s != CAIRO_STATUS_SUCCESS) return answer_error(p->first, cairo_status_to_string(s));
  answer_ok(p->first, {{"path", p->second}, {"width", w}, {"height", h}});
}

// Touches GTK objects, so it must run on the main thread. A label without a view is skipped, not
// reported as an error.
json describe_windows(GtkWindows& windows) {
  json list = json::array();
  for (const std::string& label : windows.labels()) {
    View* v = windows.find(label);
    if (v == nullptr) continue;
    int x = 0, y = 0, w = 0, h = 0;
    gtk_window_get_position(v->window, &x, &y);
    gtk_window_get_size(v->window, &w, &h);
    // The GdkWindow is null until the widget is realised; such a window is listed with xid 0.
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(v->window));
    const char* uri = webkit_web_view_get_uri(v->web);
    list.push_back(
        {{"label", label},
         // Seen on screen: a window waiting for its page's first frame is not yet.
         {"visible", gtk_widget_get_visible(GTK_WIDGET(v->window)) && !v->veiled},
         {"title", gtk_window_get_title(v->window)},
         {"uri", uri != nullptr ? uri : ""},
         {"x", x},
         {"y", y},
         {"width", w},
         {"height", h},
         {"xid", gdk != nullptr ? static_cast<json::number_unsigned_t>(gdk_x11_window_get_xid(gdk)) : 0u}});
  }
  return list;
}

// Runs on the main thread. Operations that need no window are answered before the view is looked
// up, so they work with no window open. A field of the wrong type, such as "op": 5, makes value()
// throw; the closure in start_test_hook() turns that into an error answer.
void handle(App& app, GtkWindows& windows, GtkDialogs& dialogs, const json& req) {
  const json id = req.value("id", json(nullptr));
  const std::string op = req.value("op", "");
  const std::string label = req.value("window", "main");
  if (op == "windows") return answer_ok(id, describe_windows(windows));
  if (op == "emit") {
    // A request without a payload emits JSON null.
    Status s = app.events().emit(req.value("event", ""),
                                 qm::json::generic_text(req.value("payload", json(nullptr))));
    return s ? answer_ok(id, nullptr) : answer_error(id, s.error());
  }
  if (op == "dialog") {
    const std::string kind = dialogs.open_kind();
    return answer_ok(id, kind.empty() ? json(nullptr) : json(kind));
  }
  if (op == "answer_dialog") {
    // A missing path, or one that is not a string, stays empty, which differs from a path given as
    // empty text.
    std::optional<std::string> path;
    if (req.contains("path") && req["path"].is_string()) path = req["path"].get<std::string>();
    Status s = dialogs.answer(req.value("accept", false), path);
    return s ? answer_ok(id, nullptr) : answer_error(id, s.error());
  }
  // Everything below needs a view. An unknown operation naming an unknown window is therefore
  // answered with "window not found", not "unknown op".
  View* v = windows.find(label);
  if (v == nullptr) return answer_error(id, "window not found: " + label);
  if (op == "eval") {
    const std::string script = req.value("script", "");
    // Returns at once; on_eval_done() answers when the script's promise settles. A slow script can
    // be overtaken by later requests, so the caller must match answers by id. The length -1 means
    // the text ends at its null byte.
    webkit_web_view_call_async_javascript_function(v->web, script.c_str(), -1, nullptr, nullptr,
                                                   "app://localhost/__test_hook__", nullptr, on_eval_done,
                                                   new Pending{id});
    return;
  }
  if (op == "snapshot") {
    // Freed by on_snapshot_done(). The region is the visible part of the page, not its full scroll
    // height.
    auto* p = new std::pair<json, std::string>(id, req.value("path", "/tmp/quillmere.png"));
    webkit_web_view_get_snapshot(v->web, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                                 nullptr, on_snapshot_done, p);
    return;
  }
  if (op == "window") {
    const std::string action = req.value("action", "");
    // An unknown action becomes a failed Status, so it leaves through the same error answer as a
    // failed present().
    Status s = action == "show"    ? windows.present(label, WindowPresence::shown)
               : action == "hide"  ? windows.present(label, WindowPresence::hidden)
               : action == "focus" ? windows.present(label, WindowPresence::focused)
                                   : Status(err("unknown window action: " + action));
    return s ? answer_ok(id, nullptr) : answer_error(id, s.error());
  }
  answer_error(id, "unknown op: " + op);
}

}  // namespace

// Called for each loaded page. The script's promise settles after the paint, when the label
// reference may be gone, so a heap copy travels with the call and the callback's unique_ptr frees
// it.
static void report_painted(const std::string& label, WebKitWebView* web) {
  webkit_web_view_call_async_javascript_function(
      web, kPaintedScript, -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::string> window(static_cast<std::string*>(data));
        GError* error = nullptr;
        JSCValue* v =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (v != nullptr) g_object_unref(v);
        g_clear_error(&error);
        write_line({{"event", "painted"}, {"window", *window}});
      },
      new std::string(label));
}

// Reading standard input blocks, so it has a thread of its own, which posts each request to the
// main thread where GTK may be used. The thread is detached and ends when input ends; app, windows
// and dialogs are held by reference and must outlive it and the closures it posted. The page
// handler is set before hook-ready is written.
void start_test_hook(App& app, GtkWindows& windows, GtkDialogs& dialogs) {
  windows.on_page_loaded(report_painted);
  std::thread([&app, &windows, &dialogs] {
    std::string line;
    while (std::getline(std::cin, line)) {
      json req = json::parse(line, nullptr, false);
      // Covers text that does not parse, blank lines, and valid JSON of another kind such as [1].
      // No id can be read from these, so the answer's id is null.
      if (!req.is_object()) {
        answer_error(nullptr, "not a JSON object");
        continue;
      }
      app.main_thread().post([&app, &windows, &dialogs, req = std::move(req)] {
        // Catches here so that a bad request costs one error answer and the exception does not
        // reach the loop running the closure.
        try {
          handle(app, windows, dialogs, req);
        } catch (const std::exception& e) {
          answer_error(req.value("id", json(nullptr)), e.what());
        }
      });
    }
  }).detach();
  write_line({{"event", "hook-ready"}});
}

}  // namespace qm::shell::gtk

#else

namespace qm::shell::gtk {
// Lets callers start the hook without a condition of their own.
void start_test_hook(App&, GtkWindows&, GtkDialogs&) {}
}  // namespace qm::shell::gtk

#endif
