/*
 * Judges a fixed table of AI tools against one home folder and reports which are installed and
 * which have a configuration that mentions this product. The no-argument call passes the process
 * environment on; the next step picks the home folder and reads PATH, and the last walks the table
 * and lets judge fill one row per tool. The search for executables comes in as a function, so the
 * judging itself never touches the environment. Files are only looked at, not changed, and a file
 * that cannot be examined counts as absent instead of raising an error.
 */
#include "api_server/agents/ai_tool_detection.h"

#include "support/json_record.h"
#include "support/text.h"
#include "support/utf8.h"

#include <fstream>
#include <sstream>

namespace qm::ai_squad {
namespace {

constexpr std::uintmax_t kMaxConfigBytes = 524288;

struct KnownTool {
  const char* id;
  const char* tool;
  const char* name;
  const char* executable;  // nullptr: nothing to find on the search path
  const char* config;      // relative to the home folder
  const char* integration_mode;
};

// The desktop assistant keeps its configuration in the XDG config folder on this platform.
constexpr KnownTool kKnownTools[] = {
    {"claude-code", "claude", "Claude Code", "claude", ".claude/settings.json", "Hooks + MCP"},
    {"cursor", "cursor", "Cursor IDE", "cursor", ".cursor/mcp.json", "MCP Server"},
    {"codex", "codex", "Codex CLI", "codex", ".codex/config.toml", "MCP + CLI"},
    {"opencode", "opencode", "OpenCode", "opencode", ".config/opencode/config.json", "MCP + Hooks"},
    {"claude-desktop", "desktop", "Claude Desktop", nullptr, ".config/Claude/claude_desktop_config.json",
     "MCP Server"},
    {"gemini-cli", "gemini", "Gemini CLI", "gemini", ".gemini/settings.json", "MCP + Hooks"},
};

// The error code overload keeps a forbidden folder or a broken path from throwing; either one
// simply reads as false.
bool exists_following_links(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

bool is_regular_following_links(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

// A tool counts as installed if its config exists, even when the executable is not found. A tool
// without an executable is also accepted on the config's parent folder alone: with .config/Claude
// present but empty, the desktop row has installed true and connected false.
DetectedAiTool judge(const KnownTool& known, const std::string& home, const ExecutableFinder& find) {
  const std::filesystem::path config = std::filesystem::path(home) / known.config;
  DetectedAiTool row{known.id, known.tool, known.name, utf8_lossy(config.native()), known.integration_mode};
  row.installed = exists_following_links(config) ||
                  (known.executable == nullptr && exists_following_links(config.parent_path())) ||
                  (known.executable != nullptr && find(known.executable));
  // The regular-file test comes first, so a folder or pipe in the config's place is never opened.
  row.connected = is_regular_following_links(config) && config_mentions_quillmere(config);
  return row;
}

}  // namespace

// The pointer parameter is never read; its type alone selects this overload. The record is built
// on the first call and shared by later ones.
const json::Record<DetectedAiTool>& json_record(const DetectedAiTool*) {
  using D = DetectedAiTool;
  static const json::Record<D> record(
      "DetectedAiTool",
      {json::field("id", &D::id), json::field("tool", &D::tool), json::field("name", &D::name),
       json::field("configPath", &D::config_path), json::field("integrationMode", &D::integration_mode),
       json::field("installed", &D::installed), json::field("connected", &D::connected)});
  return record;
}

// Walks the colon-separated entries from left to right and stops at the first hit. An unset
// variable finds nothing, while "/a:/b" tries /a and then /b before giving up.
bool find_in_search_path(std::string_view executable, const std::optional<std::string>& path_variable) {
  if (!path_variable) return false;
  std::string_view rest = *path_variable;
  for (;;) {
    std::size_t colon = rest.find(':');
    std::string_view entry = rest.substr(0, colon);
    std::filesystem::path candidate = std::filesystem::path(std::string(entry)) / std::string(executable);
    if (is_regular_following_links(candidate)) return true;
    // No colon left means the entry just tried was the last one; this must be tested before the
    // colon is skipped, since npos + 1 wraps to zero and the loop would not end.
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

bool find_in_path(std::string_view executable) {
  return find_in_search_path(executable, process_env()("PATH"));
}

bool config_mentions_quillmere(const std::filesystem::path& path) {
  std::error_code error;
  auto status = std::filesystem::status(path, error);
  if (error) return false;
  std::uintmax_t size =
      std::filesystem::is_regular_file(status) ? std::filesystem::file_size(path, error) : 0;
  if (error || size > kMaxConfigBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text;
  // Never read more than the limit, even if the file grew since it was measured.
  text.resize(static_cast<std::size_t>(kMaxConfigBytes) + 1);
  // A shorter file sets the end-of-file and fail bits here, which is normal; only the bad bit
  // tells of a real read error.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return false;
  text.resize(static_cast<std::size_t>(in.gcount()));
  // The buffer has one byte more than the limit, so growth shows: 524288 bytes read are accepted,
  // 524289 mean the file is too large.
  if (text.size() > kMaxConfigBytes || !is_valid_utf8(text)) return false;
  return ascii_lower(text).find("quillmere") != std::string::npos;
}

std::vector<DetectedAiTool> detect_local_ai_tools_in_home(const std::string& home,
                                                          const ExecutableFinder& find) {
  std::vector<DetectedAiTool> rows;
  for (const KnownTool& known : kKnownTools) rows.push_back(judge(known, home, find));
  return rows;
}

std::vector<DetectedAiTool> detect_local_ai_tools(const EnvLookup& env) {
  std::optional<std::string> home = env("HOME");
  if (!home) home = env("USERPROFILE");
  if (!home) return {};
  // PATH is read once for all tools. The lambda borrows this local by reference, which holds
  // because the finder is used only during the call below.
  std::optional<std::string> path_variable = env("PATH");
  return detect_local_ai_tools_in_home(
      *home, [&](std::string_view executable) { return find_in_search_path(executable, path_variable); });
}

std::vector<DetectedAiTool> detect_local_ai_tools() { return detect_local_ai_tools(process_env()); }

}  // namespace qm::ai_squad
