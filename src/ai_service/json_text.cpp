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

}  // namespace qm::ai_service
