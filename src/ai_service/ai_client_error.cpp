/*
 * Builds the client's coded errors, so that callers can tell failures apart by code while the
 * message stays free text.
 */
#include "ai_service/ai_client_error.h"

#include "support/unicode_trim.h"

namespace qm::ai_service {

CodedError app_not_running() {
  return {"APP_NOT_RUNNING", "Quillmere 桌面端未运行或未开启 AI 接口，请先打开Quillmere"};
}

CodedError protocol_error(std::string message) { return {"PROTOCOL_ERROR", std::move(message)}; }

CodedError http_error(std::string_view message, std::uint16_t status) {
  const std::string_view trimmed = trim_unicode(message);
  // A blank message with status 502 becomes "HTTP 502".
  if (trimmed.empty()) return {"HTTP_ERROR", "HTTP " + std::to_string(status)};
  return {"HTTP_ERROR", std::string(trimmed)};
}

}  // namespace qm::ai_service
