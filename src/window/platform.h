#pragma once

// Web addresses from the pages, handed to the desktop's default handler.

#include "shell/app.h"
#include "support/result.h"

#include <string>
#include <string_view>

namespace qm::window {

inline constexpr const char* kOnlyHttpUrls = "Only http/https URLs are supported";

// The address without blanks around it, when it begins "https://" or "http://" (byte for byte:
// other schemes, capitals and bare host names are refused).
Result<std::string> accepted_web_address(std::string_view text);

// Starts the default handler for an accepted address and returns at once; the handler is
// reaped when it ends. "open url: {}" when it cannot be started.
Status open_external_url(shell::App& app, std::string_view text);

}  // namespace qm::window
