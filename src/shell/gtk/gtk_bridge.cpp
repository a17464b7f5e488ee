#include "shell/gtk/gtk_bridge.h"

#include "shell/app.h"

#include <jsc/jsc.h>

namespace qm::shell::gtk {

namespace {

struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* js;
};

void send_reply(PendingReply pending, bool ok, const std::string& text) {
  if (ok) {
    JSCValue* value = jsc_value_new_from_json(pending.js, text.c_str());
    if (value == nullptr) value = jsc_value_new_null(pending.js);
    webkit_script_message_reply_return_value(pending.reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(pending.reply, text.c_str());
  }
  webkit_script_message_reply_unref(pending.reply);
  g_object_unref(pending.js);
}

gboolean on_call(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                 gpointer data) {
  auto* view = static_cast<View*>(data);
  App* app = view->owner->app();
  char* raw = jsc_value_to_json(message, 0);
  nlohmann::json call = nlohmann::json::parse(raw != nullptr ? raw : "null", nullptr, false);
  g_free(raw);
  if (app == nullptr || !call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
    webkit_script_message_reply_return_error_message(reply, "invalid call: expected {cmd, args}");
    return TRUE;
  }
  PendingReply pending{webkit_script_message_reply_ref(reply),
                       JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)))};
  GtkMainThread* main = &view->owner->main();
  nlohmann::json args = call.contains("args") ? call["args"] : nlohmann::json(nullptr);
  app->deliver(call["cmd"].get<std::string>(), std::move(args), view->label,
               [pending, main](bool ok, const nlohmann::json& value) {
                 // Failures carry their text as a JSON string; the page gets it unquoted.
                 std::string text = ok || !value.is_string()
                                        ? value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                                        : value.get<std::string>();
                 if (main->is_main_thread()) {
                   send_reply(pending, ok, text);
                 } else {
                   main->post([pending, ok, text] { send_reply(pending, ok, text); });
                 }
               });
  return TRUE;
}

}  // namespace

void install_bridge(View& view) {
  webkit_user_content_manager_register_script_message_handler_with_reply(view.content, "quillmere", nullptr);
  g_signal_connect(view.content, "script-message-with-reply-received::quillmere", G_CALLBACK(on_call), &view);
}

}  // namespace qm::shell::gtk
