// The baseline for the shell benchmark: N plain GTK windows, each a default WebKitWebView
// showing the same embedded entry page, with nothing of our shell (no bridge, no user script,
// no shared web process). Prints "painted <ms>" once every view has painted its page, measured
// from the start of main().
// Usage: bare_webview [windows] [--no-commands] [--no-gl] [--page FILE] [--size WxH]
//   --no-commands: a stand-in bridge that knows no command, so the page shows the face the
//   shell probe's pages show (its failure screen) instead of its in-browser preview.
//   --no-gl: the views draw without GL, as the shell's do on a software renderer.
//   --page FILE: the entry page is FILE (a static page), the other addresses the embedded ones.
//   --size WxH: the windows' size (460x680 without it).
#include "shell/asset_server.h"
#include "shell/builtin_context.h"
#include "shell/embedded_assets.h"
#include "shell/gtk/painted_script.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const auto started = std::chrono::steady_clock::now();
int waiting = 0;
std::string static_page;  // the --page file's text, empty without it

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* context = static_cast<const qm::shell::Context*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto r = qm::shell::serve_asset(*context, path != nullptr ? path : "/");
  if (!static_page.empty() && r.content_type.rfind("text/html", 0) == 0) r.body = static_page;
  auto* body = new std::string(std::move(r.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  g_bytes_unref(bytes);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(r.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, r.content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void on_painted(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* v = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (v != nullptr) g_object_unref(v);
  g_clear_error(&error);
  if (--waiting == 0) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    std::printf("painted %lld\n", static_cast<long long>(ms));
    std::fflush(stdout);
  }
}

gboolean on_call(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCValue* cmd = jsc_value_object_get_property(message, "cmd");
  char* name = jsc_value_to_string(cmd);
  const std::string text = std::string("Command ") + (name != nullptr ? name : "") + " not found";
  g_free(name);
  g_object_unref(cmd);
  webkit_script_message_reply_return_error_message(reply, text.c_str());
  return TRUE;
}

WebKitUserContentManager* no_commands_bridge() {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "quillmere", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::quillmere", G_CALLBACK(on_call), nullptr);
  WebKitUserScript* script = webkit_user_script_new(
      "window.__quillmere = { windowLabel: 'main', queue: [], dispatch: function () {} };",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  return content;
}

void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_call_async_javascript_function(
      view, qm::shell::gtk::kPaintedScript,  // as the shell's test hook reports it
      -1, nullptr, nullptr, nullptr, nullptr, on_painted, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) {
    std::fputs("bare_webview: cannot open the display\n", stderr);
    return 1;
  }
  const int windows = argc > 1 ? std::atoi(argv[1]) : 1;
  bool no_commands = false, no_gl = false;
  int width = 460, height = 680;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    no_commands = no_commands || arg == "--no-commands";
    no_gl = no_gl || arg == "--no-gl";
    if (arg == "--page" && i + 1 < argc) static_page = read_file(argv[++i]);
    if (arg == "--size" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return 2;
  }
  static const qm::shell::Context context = qm::shell::build_builtin_context(qm::shell::embedded_assets());
  WebKitWebContext* web_context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(web_context, "app", serve, const_cast<qm::shell::Context*>(&context),
                                         nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(web_context),
                                                        "app");
  waiting = windows;
  for (int i = 0; i < windows; ++i) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    GtkWidget* view = no_commands ? webkit_web_view_new_with_user_content_manager(no_commands_bridge())
                                  : webkit_web_view_new();
    if (no_gl) {
      webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                       WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load), nullptr);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "app://localhost/index.html");
    gtk_widget_show_all(window);
  }
  gtk_main();
  return 0;
}
