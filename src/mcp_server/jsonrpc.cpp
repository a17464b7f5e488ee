/*
 * Turns one line of JSON-RPC input into at most one reply line. handle_line parses the line and
 * decides whether it gets an answer, answer_method picks the MCP method, and the outcome is
 * wrapped by result_reply or refused by jsonrpc_error. Failures inside a tool come back as
 * ordinary results; the error replies here concern the protocol itself. No state is kept between
 * lines, so a tool call is answered even without an earlier initialize.
 */
#include "mcp_server/jsonrpc.h"

#include "ai_service/json_text.h"
#include "mcp_server/tool_definitions.h"
#include "mcp_server/tool_dispatch.h"
#include "support/json_writer.h"

namespace qm::mcp_server {
namespace {

using nlohmann::json;

// Indent -1 keeps the value on one line, which the line-based transport relies on; the replace
// handler turns invalid UTF-8 into U+FFFD where the default would throw.
std::string compact(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// The reply around a result that `write_result` writes; its keys in byte order like every
// generic value.
template <class WriteResult>
std::string result_reply(const json& id, WriteResult write_result, std::size_t result_size = 0) {
  qm::json::JsonWriter w;
  w.reserve(result_size + 256);  // and the line feed the loop adds
  w.begin_object();
  w.key("id");
  w.raw(compact(id));
  w.key("jsonrpc");
  w.string("2.0");
  w.key("result");
  write_result(w);
  w.end_object();
  return std::move(w).take();
}

std::string result_reply(const json& id, const json& result) {
  return result_reply(id, [&](qm::json::JsonWriter& w) { w.raw(compact(result)); });
}

// A tool result's text is written once, already quoted (megabytes for a long list).
std::string result_reply(const json& id, const ToolResult& result) {
  return result_reply(
      id, [&](qm::json::JsonWriter& w) { result.write(w); }, result.quoted_text.size());
}

// Echoes whatever version string the client asked for, without comparing it to a list; a missing
// or non-string value gives kDefaultProtocolVersion.
json initialize_result(const json& params) {
  json version = kDefaultProtocolVersion;
  if (params.is_object()) {
    if (const auto it = params.find("protocolVersion"); it != params.end() && it->is_string()) version = *it;
  }
  return json{{"capabilities", {{"tools", {{"listChanged", false}}}}},
              {"protocolVersion", version},
              {"serverInfo", {{"name", "quillmere"}, {"version", kServerVersion}}}};
}

std::string answer_method(const std::string& method, json id, const json& params,
                          const ai_service::AiHttpClient& client) {
  if (method == "ping") return result_reply(id, json::object());
  if (method == "initialize") return result_reply(id, initialize_result(params));
  if (method == "tools/list") return result_reply(id, json{{"tools", mcp_tool_definitions()}});
  if (method == "tools/call") {
    const bool named = params.is_object() && params.contains("name") && params["name"].is_string();
    if (!named) return jsonrpc_error(std::move(id), -32602, "Invalid params: missing tool name");
    // Absent arguments become {}, but a null or an array passes through as it is, so the
    // dispatcher has to cope with non-objects.
    const json args = params.contains("arguments") ? params["arguments"] : json::object();
    return result_reply(id, dispatch_tool_call(client, params["name"].get<std::string>(), args));
  }
  return jsonrpc_error(std::move(id), -32601, "Method not found: " + method);
}

}  // namespace

std::string jsonrpc_error(json id, std::int64_t code, std::string_view message) {
  return compact(json{{"error", {{"code", code}, {"message", std::string(message)}}},
                      {"id", std::move(id)},
                      {"jsonrpc", "2.0"}});
}

std::optional<std::string> handle_line(std::string_view line, const ai_service::AiHttpClient& client) {
  auto parsed = ai_service::parse_json_text(line);
  if (!parsed.ok()) return jsonrpc_error(nullptr, -32700, "Parse error: " + parsed.error());
  const json& message = parsed.value();
  // Only objects carry an id and a method; anything else (batches included) is dropped.
  if (!message.is_object()) return std::nullopt;
  // A null id still counts as present, so such a request is answered with id null.
  const bool has_id = message.contains("id");
  const auto method = message.find("method");
  if (method == message.end() || !method->is_string()) {
    if (!has_id) return std::nullopt;
    return jsonrpc_error(message["id"], -32600, "Invalid Request: missing method");
  }
  const std::string& name = method->get_ref<const std::string&>();
  // Without an id the call is not run at all, not merely left unanswered; a notifications/ name is
  // dropped even when it has an id.
  if (!has_id || name.starts_with("notifications/")) return std::nullopt;
  const json params = message.contains("params") ? message["params"] : json::object();
  return answer_method(name, message["id"], params, client);
}

}  // namespace qm::mcp_server
