/*
 * Turns api.json into a record the client can use, or into nothing. The file is read whole and its
 * text goes through the same parser that callers may use directly, so both ways in apply the same
 * checks: UTF-8, the strict record reader, then the token.
 */
#include "ai_service/discovery_reader.h"

#include "support/json_record.h"
#include "support/utf8.h"

#include <fstream>
#include <sstream>

namespace qm::ai_service {
namespace {

// A token goes into a request head: a control character there (a CR LF) would add headers.
bool has_control_character(std::string_view text) {
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20; the cast
    // keeps UTF-8 text acceptable.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

}  // namespace

const json::Record<ApiDiscoveryFile>& json_record(const ApiDiscoveryFile*) {
  using R = ApiDiscoveryFile;
  static const json::Record<R> record(
      "ApiDiscoveryFile",
      {json::field("host", &R::host), json::field("port", &R::port), json::field("token", &R::token),
       json::field("pid", &R::pid), json::field("version", &R::version)});
  return record;
}

std::optional<ApiDiscoveryFile> parse_discovery_record(std::string_view text) {
  if (!is_valid_utf8(text)) return std::nullopt;
  ApiDiscoveryFile record;
  // read_text_into returns the fault, so a set result means failure.
  if (!json::begins_with_object(text) || json::read_text_into(text, record)) return std::nullopt;
  if (has_control_character(record.token)) return std::nullopt;
  return record;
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
