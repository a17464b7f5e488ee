/*
 * Builds the JSON envelopes that API replies carry and decides which texts of a result the change
 * hooks will see. Successes and failures both go through one serialiser that does not throw on bad
 * text, and the finished bytes sit in a shared immutable string. Store errors become failure
 * envelopes with a status picked from their wording.
 */
#include "api_server/transport/api_response.h"

#include "db/task_texts.h"
#include "support/coded_error.h"

namespace qm::api {

namespace {

std::string compact_json(const Json& value) {
  try {
    // Invalid UTF-8 inside a text must not lose the reply: replace it.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (...) {
    // The word null is itself valid JSON, so an envelope built around this fallback still parses.
    return "null";
  }
}

// A missing key and a value of another type give the same absent result, so a numeric id reads as
// no id rather than throwing.
std::optional<std::string> text_member(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

HookRecord hook_record_of(const Json& value) {
  if (!value.is_object()) return {};
  return HookRecord{text_member(value, "id"),
                    text_member(value, "taskId"),
                    text_member(value, "title"),
                    text_member(value, "sourceApp"),
                    text_member(value, "status"),
                    text_member(value, "focusState"),
                    text_member(value, "attentionMessage")};
}

// The hooks' texts of a generic result: an object is one record, an array a list.
HookData hook_data_of(const Json& data) {
  HookData hooks;
  hooks.list = data.is_array();
  if (hooks.list) {
    for (const Json& element : data) hooks.records.push_back(hook_record_of(element));
  } else if (data.is_object()) {
    hooks.records.push_back(hook_record_of(data));
  }
  return hooks;
}

}  // namespace

ApiResponse ok_response(const Json& data, std::uint16_t status, bool notify) {
  const std::string data_text = compact_json(data);
  // The envelope is joined by hand around the serialised data; "data" sorts before "ok", which
  // keeps the ascending key order. The fixed parts take 8 and 11 bytes, so the 20 reserved beyond
  // the data avoid a second allocation.
  std::string body;
  body.reserve(data_text.size() + 20);
  body.append("{\"data\":").append(data_text).append(",\"ok\":true}");
  // The hooks' texts are copied out only for a changing request; a plain read skips that work.
  return ApiResponse{std::make_shared<const std::string>(std::move(body)), status, notify, false,
                     notify ? hook_data_of(data) : HookData()};
}

ApiResponse err_response(std::uint16_t status, std::string_view code, std::string_view message) {
  return ApiResponse{std::make_shared<const std::string>(
                         compact_json(error_envelope({std::string(code), std::string(message)}))),
                     status, false, false, HookData()};
}

ApiResponse map_db_error(std::string_view store_error) {
  auto contains = [&](std::string_view phrase) { return store_error.find(phrase) != std::string_view::npos; };
  // Tested first, so a text that also holds one of the phrases below is still a 404. Wording that
  // matches nothing ends as a 500.
  if (contains("not found")) return err_response(404, kNotFound, store_error);
  if (contains("不能为空") || contains("unknown defer mode") || contains("invalid logical_today") ||
      contains(texts::kOutOfRange)) {
    return err_response(400, kBadRequest, store_error);
  }
  return err_response(500, kInternalError, store_error);
}

}  // namespace qm::api
