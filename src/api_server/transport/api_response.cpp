#include "api_server/transport/api_response.h"

#include "support/coded_error.h"

namespace qm::api {

namespace {

std::string compact_json(const Json& value) {
  try {
    // Invalid UTF-8 inside a text must not lose the reply: replace it.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (...) {
    return "null";
  }
}

}  // namespace

ApiResponse ok_response(const Json& data, std::uint16_t status, bool notify) {
  return ok_response_text(compact_json(data), status, notify, notify ? data : Json());
}

ApiResponse ok_response_text(std::string_view data_text, std::uint16_t status, bool notify, Json hook_data) {
  std::string body;
  body.reserve(data_text.size() + 20);
  body.append("{\"data\":").append(data_text).append(",\"ok\":true}");
  return ApiResponse{std::move(body), status, notify, false, std::move(hook_data)};
}

ApiResponse err_response(std::uint16_t status, std::string_view code, std::string_view message) {
  return ApiResponse{compact_json(error_envelope({std::string(code), std::string(message)})), status, false,
                     false, Json()};
}

ApiResponse map_db_error(std::string_view store_error) {
  auto contains = [&](std::string_view phrase) { return store_error.find(phrase) != std::string_view::npos; };
  if (contains("not found")) return err_response(404, kNotFound, store_error);
  if (contains("不能为空") || contains("unknown defer mode") || contains("invalid logical_today")) {
    return err_response(400, kBadRequest, store_error);
  }
  return err_response(500, kInternalError, store_error);
}

}  // namespace qm::api
