#include "shell/page_bootstrap.h"

#include "support/json_generic.h"

namespace qm::shell {

namespace {
// Page script text of a string; bytes that are not UTF-8 become U+FFFD instead of throwing.
std::string js_literal(const std::string& text) { return json::generic_text(text).value; }
}  // namespace

std::string page_bootstrap_script(const std::string& window_label) {
  // The label goes in as a JSON string, so no label can break out of the literal.
  return "(function () {\n"
         "  if (window.__quillmere) return;\n"
         "  var queue = [];\n"
         "  window.__quillmere = {\n"
         "    windowLabel: " +
         js_literal(window_label) +
         ",\n"
         "    queue: queue,\n"
         "    dispatch: function (name, payload) { queue.push([name, payload]); }\n"
         "  };\n"
         // The engine rejects a failed call with an Error; pages get the plain error text. The
         // wrapper sits on the handlers' prototype: the engine may replace the handler object.
         "  var handlers = window.webkit && window.webkit.messageHandlers;\n"
         "  var bridge = handlers && handlers.quillmere;\n"
         "  var proto = bridge && Object.getPrototypeOf(bridge);\n"
         "  if (proto && typeof proto.postMessage === 'function' && !proto.postMessage.__quillmere) {\n"
         "    var post = proto.postMessage;\n"
         "    var wrapped = function (message) {\n"
         "      return post.call(this, message).catch(function (e) {\n"
         "        throw e && typeof e.message === 'string' ? e.message : e;\n"
         "      });\n"
         "    };\n"
         "    wrapped.__quillmere = true;\n"
         "    proto.postMessage = wrapped;\n"
         "  }\n"
         // Set before any page script runs: an uncaught error or rejection of the page reaches
         // the application's log, however early it happens.
         "  var report = function (where, reason) {\n"
         "    var text = reason && typeof reason.message === 'string'\n"
         "      ? reason.name + ': ' + reason.message + (reason.stack ? '\\n' + reason.stack : '')\n"
         "      : String(reason);\n"
         "    try {\n"
         "      bridge.postMessage({cmd: 'report_page_error', args: {where: where, message: text}})\n"
         "        .catch(function () {});\n"
         "    } catch (e) {}\n"
         "  };\n"
         "  if (bridge) {\n"
         "    window.addEventListener('error', function (e) {\n"
         "      report('uncaught', e.error || (e.message + ' at ' + e.filename + ':' + e.lineno));\n"
         "    });\n"
         "    window.addEventListener('unhandledrejection', function (e) {\n"
         "      report('unhandled rejection', e.reason);\n"
         "    });\n"
         "  }\n"
         "})();\n";
}

std::string event_dispatch_script(const std::string& event, const json::Text& payload) {
  return "window.__quillmere && window.__quillmere.dispatch(" + js_literal(event) + ", " + payload.value +
         ");";
}

}  // namespace qm::shell
