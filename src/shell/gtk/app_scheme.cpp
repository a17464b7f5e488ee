#include "shell/gtk/app_scheme.h"

#include "shell/asset_server.h"

#include <libsoup/soup.h>

#include <string>
#include <string_view>

namespace qm::shell::gtk {

namespace {

void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* context = static_cast<const Context*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  AssetResponse r = serve_asset(*context, path != nullptr ? path : "/");

  // The body moves to the heap because WebKit may read the stream after this function has
  // returned. The bytes object owns the string and deletes it with its last reference.
  auto* body = new std::string(std::move(r.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  const gsize size = g_bytes_get_size(bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);

  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(r.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, r.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : r.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace

void register_app_scheme(WebKitWebContext* web_context, const Context& context) {
  // serve_request reads the pointer back as const. No destroy callback is given, because the
  // context stays with its owner.
  webkit_web_context_register_uri_scheme(web_context, "app", serve_request, const_cast<Context*>(&context),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
}

// The slash after the host is part of the match: a longer host name that begins with localhost
// fails, and so does the bare host without a path.
bool is_app_address(const char* uri) {
  return uri != nullptr && std::string_view(uri).starts_with("app://localhost/");
}

}  // namespace qm::shell::gtk
