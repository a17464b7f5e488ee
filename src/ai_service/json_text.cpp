#include "ai_service/json_text.h"

#include "support/json_reader.h"

namespace qm::ai_service {

namespace {
// Deep enough for any real document, shallow enough that hostile nesting cannot exhaust the stack.
constexpr int kMaxDepth = 128;
}  // namespace

Result<nlohmann::json> parse_json_text(std::string_view text) {
  json::GenericReadError error;
  auto value = json::parse_generic(text, kMaxDepth, &error);
  if (!value) return err(error.with_position);
  return std::move(*value);
}

std::optional<std::string> json_text_fault(std::string_view text) {
  json::JsonCursor cursor(text);
  if (cursor.skip_value(kMaxDepth) && cursor.expect_end()) return std::nullopt;
  return cursor.failure().text + json::position_suffix(text, cursor.failure().offset);
}

}  // namespace qm::ai_service
