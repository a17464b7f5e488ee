#pragma once

#include "support/result.h"

#include <filesystem>

namespace qm {

// Creates the folder and any missing parents, each new one readable only by the user (0700),
// and brings the folder itself to 0700 when it exists already; parents that exist keep their
// mode. The error side is the system's message.
Status create_private_dirs(const std::filesystem::path& dir);

// Creates an empty file readable only by the user (0600); fails when something is there already.
Status create_private_file(const std::filesystem::path& file);

// Makes an existing file readable only by the user (0600).
Status restrict_to_user(const std::filesystem::path& file);

}  // namespace qm
