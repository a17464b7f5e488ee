/*
 * Works out the data folders from environment variables read through a caller's lookup; an
 * unusable value falls through to the next candidate.
 */
#include "support/data_dir.h"

#include <cstdlib>

namespace qm {

EnvLookup process_env() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::optional<std::string> home_dir(const EnvLookup& env) {
  // An empty value names no folder: it would turn the data folder into a relative path.
  if (auto home = env("HOME"); home && !home->empty()) return home;
  if (auto profile = env("USERPROFILE"); profile && !profile->empty()) return profile;
  return std::nullopt;
}

std::optional<std::filesystem::path> app_data_dir(const EnvLookup& env) {
  // A relative XDG_DATA_HOME is passed over like an unset one, since it would resolve against the
  // working directory.
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
    return std::filesystem::path(*xdg) / kAppIdentifier;
  }
  auto home = home_dir(env);
  if (!home) return std::nullopt;
  return std::filesystem::path(*home) / ".local" / "share" / kAppIdentifier;
}

std::optional<std::filesystem::path> client_data_dir(const EnvLookup& env) {
  // Taken as it stands: no identifier is appended and a relative path is accepted.
  if (auto dir = env("QUILLMERE_DATA_DIR"); dir && !dir->empty()) return std::filesystem::path(*dir);
  return app_data_dir(env);
}

}  // namespace qm
