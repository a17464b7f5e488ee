#include "shell/gtk/gtk_bridge.h"

#include "shell/app.h"
#include "support/json_ascii.h"

#include <jsc/jsc.h>

#include <optional>
#include <string>
#include <utility>

namespace qm::shell::gtk {

namespace {

// The pages' own handler gets each answer as its JSON text and parses it itself: building a
// large answer (a day of 10,000 tasks) as a value here took seconds of the UI thread.
constexpr const char* kValueHandler = "quillmere";
constexpr const char* kTextHandler = "quillmereJson";

struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* js;
  bool as_text;
};

// A long answer with a few characters beyond Latin-1 (a dash in a note) would otherwise be held,
// copied to the page and parsed there in two bytes a character. Made where the answer was
// written, so a worker's long answer is not scanned again on the UI thread.
void use_smaller_form(std::string& text) {
  if (std::optional<std::string> ascii = json::smaller_ascii_form(text)) text = std::move(*ascii);
}

JSCValue* reply_value(const PendingReply& pending, const std::string& text) {
  if (pending.as_text) return jsc_value_new_string(pending.js, text.c_str());
  JSCValue* value = jsc_value_new_from_json(pending.js, text.c_str());
  return value != nullptr ? value : jsc_value_new_null(pending.js);
}

void send_reply(PendingReply pending, bool ok, const std::string& text) {
  if (ok) {
    JSCValue* value = reply_value(pending, text);
    webkit_script_message_reply_return_value(pending.reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(pending.reply, text.c_str());
  }
  webkit_script_message_reply_unref(pending.reply);
  g_object_unref(pending.js);
}

// A page call as the pages send it: {cmd, args}. The arguments stay JSON text; the command's
// parameters are read from it by key.
struct PageCall {
  std::string command;
  std::string args;
};

std::optional<PageCall> read_call(JSCValue* message) {
  if (!jsc_value_is_object(message)) return std::nullopt;
  JSCValue* cmd = jsc_value_object_get_property(message, "cmd");
  std::optional<PageCall> call;
  if (jsc_value_is_string(cmd)) {
    char* name = jsc_value_to_string(cmd);
    call = PageCall{name != nullptr ? name : "", "null"};
    g_free(name);
  }
  g_object_unref(cmd);
  if (!call) return std::nullopt;
  JSCValue* args = jsc_value_object_get_property(message, "args");
  if (!jsc_value_is_undefined(args)) {
    char* text = jsc_value_to_json(args, 0);
    if (text != nullptr) call->args = text;
    g_free(text);
  }
  g_object_unref(args);
  return call;
}

gboolean handle_call(JSCValue* message, WebKitScriptMessageReply* reply, gpointer data, bool as_text) {
  auto* view = static_cast<View*>(data);
  App* app = view->owner->app();
  std::optional<PageCall> call = read_call(message);
  if (app == nullptr || !call) {
    webkit_script_message_reply_return_error_message(reply, "invalid call: expected {cmd, args}");
    return TRUE;
  }
  PendingReply pending{webkit_script_message_reply_ref(reply),
                       JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))), as_text};
  GtkMainThread* main = &view->owner->main();
  // The reply's text goes to the page as it was written: a success is JSON, a failure the text.
  app->deliver(call->command, std::move(call->args), view->label, [pending, main](bool ok, std::string text) {
    if (ok && pending.as_text) use_smaller_form(text);
    if (main->is_main_thread()) {
      send_reply(pending, ok, text);
    } else {
      main->post([pending, ok, text = std::move(text)] { send_reply(pending, ok, text); });
    }
  });
  return TRUE;
}

gboolean on_value_call(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                       gpointer data) {
  return handle_call(message, reply, data, false);
}

gboolean on_text_call(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                      gpointer data) {
  return handle_call(message, reply, data, true);
}

void register_handler(View& view, const char* name, GCallback callback) {
  webkit_user_content_manager_register_script_message_handler_with_reply(view.content, name, nullptr);
  const std::string signal = std::string("script-message-with-reply-received::") + name;
  g_signal_connect(view.content, signal.c_str(), callback, &view);
}

}  // namespace

void install_bridge(View& view) {
  register_handler(view, kValueHandler, G_CALLBACK(on_value_call));
  register_handler(view, kTextHandler, G_CALLBACK(on_text_call));
}

}  // namespace qm::shell::gtk
