#pragma once

#include "support/coded_error.h"
#include "support/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qm::ai_service {

// The failures of the local API client, each with its fixed code.
CodedError app_not_running();
CodedError protocol_error(std::string message);
// The server's message trimmed; "HTTP <status>" when nothing is left.
CodedError http_error(std::string_view message, std::uint16_t status);

// A value of the client or its error.
template <class T>
using ClientResult = Result<T, CodedError>;

}  // namespace qm::ai_service
