#include "api_server/transport/api_response.h"

#include "support/coded_error.h"

namespace qm::api {

ApiResponse ok_response(Json data, std::uint16_t status, bool notify) {
  Json body = Json::object();
  body["data"] = std::move(data);
  body["ok"] = true;
  return ApiResponse{std::move(body), status, notify};
}

ApiResponse err_response(std::uint16_t status, std::string_view code, std::string_view message) {
  return ApiResponse{error_envelope({std::string(code), std::string(message)}), status, false};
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
