#pragma once

#include "support/data_dir.h"
#include "support/json_record_fwd.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::ai_squad {

struct DetectedAiTool {
  std::string id;
  std::string tool;
  std::string name;
  std::string config_path;
  std::string integration_mode;
  bool installed = false;
  bool connected = false;
};

const json::Record<DetectedAiTool>& json_record(const DetectedAiTool*);

// Whether some folder of the search path holds a regular file (links followed) of that name;
// execute permission is not asked for.
bool find_in_path(std::string_view executable);
bool find_in_search_path(std::string_view executable, const std::optional<std::string>& path_variable);

// A regular file of at most 512 KiB, valid UTF-8, mentioning the product word in any ASCII case.
bool config_mentions_quillmere(const std::filesystem::path& path);

using ExecutableFinder = std::function<bool(std::string_view executable)>;

// The six known tools judged against one home folder (joined as given, even when empty).
std::vector<DetectedAiTool> detect_local_ai_tools_in_home(const std::string& home,
                                                          const ExecutableFinder& find);

// HOME (also when empty), else USERPROFILE; no home at all gives an empty list.
std::vector<DetectedAiTool> detect_local_ai_tools(const EnvLookup& env);
std::vector<DetectedAiTool> detect_local_ai_tools();

}  // namespace qm::ai_squad
