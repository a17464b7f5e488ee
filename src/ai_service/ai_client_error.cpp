#include "ai_service/ai_client_error.h"

#include "support/unicode_trim.h"

namespace qm::ai_service {

AiClientError AiClientError::app_not_running() {
  return {"APP_NOT_RUNNING", "Quillmere 桌面端未运行或未开启 AI 接口，请先打开Quillmere"};
}

AiClientError AiClientError::protocol_error(std::string message) {
  return {"PROTOCOL_ERROR", std::move(message)};
}

AiClientError AiClientError::http_error(std::string_view message, std::uint16_t status) {
  const std::string_view trimmed = trim_unicode_space(message);
  if (trimmed.empty()) return {"HTTP_ERROR", "HTTP " + std::to_string(status)};
  return {"HTTP_ERROR", std::string(trimmed)};
}

std::string AiClientError::display() const { return "[" + code + "] " + message; }

}  // namespace qm::ai_service
