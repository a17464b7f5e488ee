#pragma once

#include "db/source_window_meta.h"
#include "support/clock.h"
#include "support/json_record_fwd.h"
#include "support/poisonable_mutex.h"
#include "support/result.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qm::api {

// Declaration order is also the sort rank of a listing.
enum class AiAgentStatus { NeedsApproval, Failed, Completed, Running, Idle };

std::string_view status_word(AiAgentStatus status);
// Reads a reported status word: trimmed, ASCII lower case, with its aliases; anything else runs.
AiAgentStatus status_from_report(std::string_view word);

struct AiSquadSession {
  std::string session_id;
  std::string tool;
  std::string repo;
  std::string stage;
  AiAgentStatus status = AiAgentStatus::Running;
  std::optional<std::string> prompt;
  std::optional<std::string> error_msg;
  std::optional<std::string> bound_task_id;
  std::uint64_t started_at = 0;
  std::uint64_t updated_at = 0;
  std::uint64_t elapsed_secs = 0;
  bool promoted = false;
  std::uint32_t tool_calls = 0;
  SourceWindowMeta source;
};

struct AiSquadSnapshot {
  std::vector<AiSquadSession> sessions;
  std::uint64_t filtered_short_chat_count = 0;
  std::uint64_t total_tracked = 0;
};

struct AiSquadEventInput {
  std::string session_id;
  std::string tool;
  std::optional<std::string> repo;
  std::optional<std::string> stage;
  std::optional<std::string> status;
  std::optional<std::string> prompt;
  std::optional<std::string> error_msg;
  std::optional<std::string> bound_task_id;
  std::optional<std::uint32_t> tool_calls;
  std::optional<std::string> source_app;
  std::optional<std::string> source_bundle_id;
  std::optional<std::string> source_window_title;
  std::optional<std::int64_t> source_pid;
  std::optional<std::string> source_cwd;
};

const json::Record<AiSquadSession>& json_record(const AiSquadSession*);
const json::Record<AiSquadSnapshot>& json_record(const AiSquadSnapshot*);
const json::Record<AiSquadEventInput>& json_record(const AiSquadEventInput*);

}  // namespace qm::api

namespace qm::json {

// A report's positional form holds 2 to 14 values; surplus values are refused by their count,
// as a sequence of values, not as trailing characters.
template <>
struct Codec<qm::api::AiSquadEventInput> {
  static std::string expected();
  static bool read(JsonCursor& c, qm::api::AiSquadEventInput& out);
  static void write(JsonWriter& w, const qm::api::AiSquadEventInput& v);
};

}  // namespace qm::json

namespace qm::api {

// Reads a report from JSON text (a request body): the reader's text with its position on failure.
Result<AiSquadEventInput> read_ai_squad_event(std::string_view text);
// Reads a report from an already parsed value (a command argument): no position.
Result<AiSquadEventInput> read_ai_squad_event(const nlohmann::json& value);

// The agent sessions, in memory only. Not locked by itself: callers hold its mutex for each
// whole operation.
class AiSquadStore {
 public:
  explicit AiSquadStore(const Clock& clock = system_clock()) : clock_(&clock) {}

  AiSquadSession upsert_event(const AiSquadEventInput& event);
  AiSquadSession upsert_event_at(const AiSquadEventInput& event, std::uint64_t now);
  AiSquadSnapshot snapshot(bool quiet);
  AiSquadSnapshot snapshot_at(std::uint64_t now, bool quiet);
  // Removes the session with exactly this id; whether one was there.
  bool remove(const std::string& session_id);

  std::uint64_t filtered_short_chat_count() const { return filtered_short_chat_count_; }

 private:
  const Clock* clock_;
  std::unordered_map<std::string, AiSquadSession> sessions_;
  std::uint64_t filtered_short_chat_count_ = 0;
};

inline constexpr const char* kAiSquadLockPoisoned = "ai_squad lock poisoned";
using SharedAiSquad = std::shared_ptr<PoisonableMutex<AiSquadStore>>;
SharedAiSquad make_shared_ai_squad(const Clock& clock = system_clock());

// Whole Unix seconds of the clock; 0 before 1970.
std::uint64_t unix_seconds(const Clock& clock);

}  // namespace qm::api
