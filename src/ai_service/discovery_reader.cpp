#include "ai_service/discovery_reader.h"

#include "support/utf8.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace qm::ai_service {
namespace {

using nlohmann::json;

// Parses the text, refusing an object at the top level that names a key twice.
std::optional<json> parse_without_duplicate_keys(std::string_view text) {
  bool duplicate = false;
  std::set<std::string> top_keys;
  const json::parser_callback_t watch_keys = [&](int depth, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::key && depth == 1) {
      if (!top_keys.insert(parsed.get<std::string>()).second) duplicate = true;
    }
    return true;
  };
  json doc = json::parse(text.begin(), text.end(), watch_keys, false);
  if (doc.is_discarded() || duplicate) return std::nullopt;
  return doc;
}

template <class Int>
std::optional<Int> unsigned_member(const json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end() || !it->is_number_unsigned()) return std::nullopt;
  const auto value = it->get<std::uint64_t>();
  if (value > std::numeric_limits<Int>::max()) return std::nullopt;
  return static_cast<Int>(value);
}

std::optional<std::string> string_member(const json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

std::optional<ApiDiscoveryFile> parse_discovery_record(std::string_view text) {
  if (!is_valid_utf8(text)) return std::nullopt;
  const auto doc = parse_without_duplicate_keys(text);
  if (!doc || !doc->is_object()) return std::nullopt;
  auto host = string_member(*doc, "host");
  auto port = unsigned_member<std::uint16_t>(*doc, "port");
  auto token = string_member(*doc, "token");
  auto pid = unsigned_member<std::uint32_t>(*doc, "pid");
  auto version = string_member(*doc, "version");
  if (!host || !port || !token || !pid || !version) return std::nullopt;
  return ApiDiscoveryFile{std::move(*host), *port, std::move(*token), *pid, std::move(*version)};
}

std::optional<ApiDiscoveryFile> read_discovery_file(const std::filesystem::path& data_dir) {
  std::ifstream in(data_dir / "api.json", std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return parse_discovery_record(content.str());
}

}  // namespace qm::ai_service
