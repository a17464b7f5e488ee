#pragma once

#include "support/expected.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qm::ai_service {

// A failure of the local API client: a fixed code and a message, printed as "[code] message".
struct AiClientError {
  std::string code;
  std::string message;

  static AiClientError app_not_running();
  static AiClientError protocol_error(std::string message);
  // The server's message trimmed; "HTTP <status>" when nothing is left.
  static AiClientError http_error(std::string_view message, std::uint16_t status);

  std::string display() const;
};

// A value of the client or its error.
template <class T>
using ClientResult = Expected<T, AiClientError>;

}  // namespace qm::ai_service
