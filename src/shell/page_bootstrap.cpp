#include "shell/page_bootstrap.h"

#include "support/json_generic.h"

namespace qm::shell {

namespace {
// Page script text of a string; bytes that are not UTF-8 become U+FFFD instead of throwing.
std::string js_literal(const std::string& text) { return json::generic_text(text).value; }

// The logical day of the default rollover hour (4), as the page's own first load asks for it.
// Events sent after the snapshot was taken are queued for the page like any other, so the page
// knows when the snapshot it starts on is already old. A failed reply is read by the page when
// it takes the reply; until then it is no unhandled rejection.
constexpr const char* kAskDaySnapshot =
    "  var json = handlers && handlers.quillmereJson;\n"
    "  if (json) {\n"
    "    var day = new Date();\n"
    "    if (day.getHours() < 4) { day.setHours(12, 0, 0, 0); day.setDate(day.getDate() - 1); }\n"
    "    var two = function (n) { return (n < 10 ? '0' : '') + n; };\n"
    "    var first = { logicalToday: day.getFullYear() + '-' + two(day.getMonth() + 1) + '-' +\n"
    "      two(day.getDate()), text: null };\n"
    "    var ask = { cmd: 'get_snapshot', args: { logicalToday: first.logicalToday } };\n"
    "    first.reply = json.postMessage(ask)\n"
    "      .then(function (text) { first.text = text; return text; });\n"
    "    first.reply.catch(function () {});\n"
    "    window.__quillmere.firstSnapshot = first;\n"
    "  }\n";
}  // namespace

std::string page_bootstrap_script(const std::string& window_label, bool ask_day_snapshot) {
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
         "  }\n" +
         std::string(ask_day_snapshot ? kAskDaySnapshot : "") + "})();\n";
}

std::string event_dispatch_script(const std::string& event, const json::Text& payload) {
  return "window.__quillmere && window.__quillmere.dispatch(" + js_literal(event) + ", " + payload.value +
         ");";
}

}  // namespace qm::shell
