#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qm {

inline constexpr const char* kAppIdentifier = "com.quillmere.desktop";

// Reads one environment variable; nullopt when unset. Tests pass their own.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
EnvLookup process_env();

// The home folder: HOME, else USERPROFILE; nullopt when neither is set and not empty.
std::optional<std::string> home_dir(const EnvLookup& env);

// The desktop application's data folder: $XDG_DATA_HOME/com.quillmere.desktop when XDG_DATA_HOME
// is an absolute path, else <home>/.local/share/com.quillmere.desktop; nullopt without a home.
std::optional<std::filesystem::path> app_data_dir(const EnvLookup& env);

// The folder where the clients look for the discovery file: QUILLMERE_DATA_DIR when set and
// not empty, else the desktop application's folder.
std::optional<std::filesystem::path> client_data_dir(const EnvLookup& env);

}  // namespace qm
