#include "shell/page_bootstrap.h"

namespace qm::shell {

namespace {
// Page script text of a JSON value; bytes that are not UTF-8 become U+FFFD instead of throwing.
std::string js_literal(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

std::string page_bootstrap_script(const std::string& window_label) {
  // The label goes in as a JSON string, so no label can break out of the literal.
  return "(function () {\n"
         "  if (window.__quillmere) return;\n"
         "  var queue = [];\n"
         "  window.__quillmere = {\n"
         "    windowLabel: " + js_literal(window_label) + ",\n"
         "    queue: queue,\n"
         "    dispatch: function (name, payload) { queue.push([name, payload]); }\n"
         "  };\n"
         // The engine rejects a failed call with an Error; pages get the plain error text.
         "  var handlers = window.webkit && window.webkit.messageHandlers;\n"
         "  var bridge = handlers && handlers.quillmere;\n"
         "  if (bridge && typeof bridge.postMessage === 'function') {\n"
         "    var post = bridge.postMessage.bind(bridge);\n"
         "    bridge.postMessage = function (message) {\n"
         "      return post(message).catch(function (e) {\n"
         "        throw e && typeof e.message === 'string' ? e.message : e;\n"
         "      });\n"
         "    };\n"
         "  }\n"
         "})();\n";
}

std::string event_dispatch_script(const std::string& event, const nlohmann::json& payload) {
  return "window.__quillmere && window.__quillmere.dispatch(" + js_literal(event) +
         ", " + js_literal(payload) + ");";
}

}  // namespace qm::shell
