#include "shell/gtk/gtk_web_view.h"

#include "shell/gtk/app_scheme.h"
#include "shell/gtk/gl_policy.h"
#include "shell/gtk/gtk_bridge.h"
#include "shell/gtk/gtk_first_frame.h"
#include "shell/gtk/gtk_surface.h"
#include "shell/gtk/gtk_windows.h"
#include "shell/page_bootstrap.h"

#include <gdk/gdkx.h>
// Xlib defines Status as a macro; ours is a type.
#undef Status

#include <string>

namespace qm::shell::gtk {
namespace {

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

void watch_first_frame(View& view) {
  webkit_user_content_manager_register_script_message_handler(view.content, kFirstFrameHandler);
  g_signal_connect(view.content, "script-message-received::quillmereFrame",
                   G_CALLBACK((+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
                     frame_reported(*static_cast<View*>(data), webkit_javascript_result_get_js_value(result));
                   })),
                   &view);
}

WebKitSettings* page_settings() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(settings, hardware_acceleration_policy());
  return settings;
}

}  // namespace

void install_page_scripts(View& view) {
  webkit_user_content_manager_remove_all_scripts(view.content);
  for (const std::string& source :
       {page_bootstrap_script(view.label, view.snapshot_at_start), surface_script(is_translucent(view)),
        std::string(first_frame_script())}) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(view.content, script);
    webkit_user_script_unref(script);
  }
}

WebKitWebView* new_web_view(View& view, WebKitWebContext* context, WebKitWebView* related) {
  view.content = webkit_user_content_manager_new();
  install_page_scripts(view);
  install_bridge(view);
  watch_first_frame(view);

  WebKitSettings* settings = page_settings();
  GObject* web = nullptr;
  if (related != nullptr) {
    web = G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                view.content, "settings", settings, nullptr));
  } else {
    web = G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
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
  return wv;
}

void refuse_foreign_drops(View& view) {
  // The page's drop site is registered on the top-level window when the view is realized.
  g_signal_connect_after(view.web, "realize", G_CALLBACK(withdraw_foreign_drop_site), nullptr);
}

}  // namespace qm::shell::gtk
