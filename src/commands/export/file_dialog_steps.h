#pragma once

// The steps the export, import and share-image commands share around their file dialogs.

#include "shell/app.h"
#include "support/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace qm::commands {

// The dialog belongs to the window "main" while it exists and shows; otherwise it stands free.
std::optional<std::string> dialog_parent(shell::App& app);

// A chosen location as a file-system path; `context` prefixes the failure ("invalid export path").
Result<std::string> chosen_path(const std::string& location, std::string_view context);

// Creates or truncates the file and writes the bytes in place; the system's description on failure.
Status write_file_in_place(const std::string& path, std::string_view bytes);

// The whole file as UTF-8 text, when it is a regular file of at most `max_bytes`; a file that is
// not valid UTF-8 fails like an unreadable one.
Result<std::string> read_utf8_file(const std::string& path, std::size_t max_bytes);

// The path as the page receives it: invalid UTF-8 replaced by U+FFFD.
std::string path_reply_text(const std::string& path);

}  // namespace qm::commands
