#pragma once

#include "shell/app.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::commands {

// Writes the image the page drew (Base64 text preferred over a byte list) to a file the user
// picks; the path written, or null when the dialog was cancelled.
Result<json::Text> save_share_image(shell::App& app, const std::optional<std::string>& bytes_base64,
                                    const std::optional<std::vector<std::uint8_t>>& bytes,
                                    const std::string& default_name);

}  // namespace qm::commands
