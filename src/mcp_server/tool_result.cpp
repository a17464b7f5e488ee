/*
 * Builds the JSON answer of a tool call, one text content with an error flag. Text is escaped and
 * quoted once when the result is made, and writing copies that quoted form raw, so it is not
 * escaped again. Client errors and failed argument checks both end in tool_error; a successful
 * client answer becomes indented JSON text.
 */
#include "mcp_server/tool_result.h"

#include "ai_service/json_text.h"
#include "support/coded_error.h"
#include "support/json_generic_form.h"
#include "support/unicode_trim.h"

namespace qm::mcp_server {
namespace {

using nlohmann::json;

ToolResult text_result(std::string_view text, bool is_error) {
  return ToolResult{qm::json::quote_string(text), is_error};
}

}  // namespace

std::string ToolResult::text() const { return json::parse(quoted_text).get<std::string>(); }

void ToolResult::write(qm::json::JsonWriter& w) const {
  w.begin_object();
  w.key("content");
  w.begin_array();
  w.begin_object();
  w.key("text");
  w.raw(quoted_text);
  w.key("type");
  w.string("text");
  w.end_object();
  w.end_array();
  w.key("isError");
  w.boolean(is_error);
  w.end_object();
}

json ToolResult::to_json() const {
  qm::json::JsonWriter w;
  write(w);
  return json::parse(w.text());
}

ToolResult tool_error(std::string_view code, std::string_view message) {
  return text_result(format_coded_error({std::string(code), std::string(message)}), true);
}

ToolResult map_client_result(const ai_service::ClientResult<qm::json::Text>& result) {
  if (!result.ok()) return tool_error(result.error().code, result.error().message);
  // Data the server wrote in generic form is indented and quoted as it stands, without a tree.
  if (auto quoted = qm::json::quoted_indent_generic_form(result.value().value))
    return ToolResult{std::move(*quoted), false};
  // Data that is not in generic form goes through a parsed tree instead. If it does not parse,
  // json(nullptr) takes its place and the text reads "null", with the error flag still false.
  auto parsed = ai_service::parse_json_text(result.value().value);
  const json data = parsed.ok() ? std::move(parsed).value() : json(nullptr);
  // The replace handler swaps invalid UTF-8 for U+FFFD; the default handler would throw from dump.
  return text_result(data.dump(2, ' ', false, json::error_handler_t::replace), false);
}

std::optional<std::string> usable_text(const json& args, std::string_view key) {
  if (!args.is_object()) return std::nullopt;
  const auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  // get_ref avoids copying the argument, and only what is left after trimming is copied on return:
  // "  a " gives "a", and a string of blanks counts as absent.
  const std::string_view trimmed = trim_unicode(it->get_ref<const std::string&>());
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

Result<std::string, ToolResult> require_str(const json& args, std::string_view key) {
  if (auto text = usable_text(args, key)) return *text;
  return tool_error("INVALID_PARAMS", "Missing required string parameter: " + std::string(key));
}

}  // namespace qm::mcp_server
