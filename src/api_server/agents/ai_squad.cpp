/*
 * Keeps a live list of agent sessions built from the reports that agents send. A report is read
 * from a JSON object or a positional array, then merged into the session with its id, which is
 * created if need be. Sessions that last, make several tool calls or need attention are promoted;
 * one that completes without promotion is dropped and just counted. No timer runs: expiry and the
 * ageing of active sessions happen when a snapshot is taken, so a snapshot changes the store too
 * and needs the same lock as an upsert.
 */
#include "api_server/agents/ai_squad.h"

#include "support/json_generic.h"
#include "support/text.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace qm::json {

// Statuses are written as their words but not read back: read fails on whatever it is given.
// Reports carry the status as free text instead, which status_from_report interprets.
template <>
struct Codec<qm::api::AiAgentStatus> {
  static std::string expected() { return "a string"; }
  static void write(JsonWriter& w, qm::api::AiAgentStatus v) { w.string(qm::api::status_word(v)); }
  static bool read(JsonCursor& c, qm::api::AiAgentStatus&) { return c.fail_unexpected(expected()); }
};

std::string Codec<qm::api::AiSquadEventInput>::expected() {
  // The null pointer just selects the overload by its type; json_record does not look at it.
  return json_record(static_cast<const qm::api::AiSquadEventInput*>(nullptr)).expected();
}

void Codec<qm::api::AiSquadEventInput>::write(JsonWriter& w, const qm::api::AiSquadEventInput& v) {
  json_record(&v).write(w, v);
}

// An object goes to the record's own reader. An array is read here by position, in the order of
// the record's fields: ["s1","codex"] sets the session id and the tool, and the remaining fields
// take their defaults.
bool Codec<qm::api::AiSquadEventInput>::read(JsonCursor& c, qm::api::AiSquadEventInput& out) {
  // sessionId and tool, the two leading fields declared without a default.
  constexpr std::size_t kRequired = 2;
  const auto& record = json_record(&out);
  if (c.peek_kind() != Next::Array) return record.read(c, out);
  c.begin_array(record.expected());
  const auto& fields = record.fields();
  std::size_t given = 0;
  bool more = true;
  for (; given < fields.size(); ++given) {
    if (!c.next_element(more)) return false;
    if (!more) break;
    if (!fields[given].read(c, out)) return false;
  }
  if (!more) {
    // An array of one value fails here with "invalid length 1", since the tool is missing.
    if (given < kRequired) {
      return c.fail_here("invalid length " + std::to_string(given) + ", expected " + record.expected() +
                         " with " + std::to_string(fields.size()) + " elements");
    }
    // Continues at the first field that got no value, so nothing read above is overwritten.
    for (std::size_t i = given; i < fields.size(); ++i) fields[i].fill_absent(out);
    return true;
  }
  std::size_t count = given;
  while (c.next_element(more) && more) {
    if (!c.skip_value()) return false;
    ++count;
  }
  if (c.failed()) return false;
  return c.fail_here("invalid length " + std::to_string(count) + ", expected fewer elements in array");
}

}  // namespace qm::json

namespace qm::api {

namespace {

constexpr const char* kDefaultStage = "执行中";
constexpr const char* kDefaultRepo = "Workspace";
// Both expiry times count from the last report, not from the start: a completed session goes after
// 13 seconds of silence, one with another status after 121.
constexpr std::uint64_t kCompletedExpirySecs = 13;
constexpr std::uint64_t kOtherExpirySecs = 121;
// Reaching either threshold is enough for promotion: 8 seconds of age or 3 tool calls.
constexpr std::uint64_t kPromoteAfterSecs = 8;
constexpr std::uint32_t kPromoteAfterToolCalls = 3;

// Gives 0 when the clock has been set back, where a plain unsigned subtraction would wrap to a
// huge age and expire the session at once.
std::uint64_t seconds_between(std::uint64_t from, std::uint64_t to) { return to > from ? to - from : 0; }

// The last plain name of a path, as a path library reads it: trailing "/" and "." components
// are skipped; the root, "." alone and a path ending in ".." have none.
std::optional<std::string> last_path_name(std::string_view path) {
  // Each round drops one trailing "." component: "/home/me/app/./" becomes "/home/me/app/." and
  // then "/home/me/app/", which yields "app". A path used up this way has no name.
  for (;;) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    if (path.empty()) return std::nullopt;
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name == "..") return std::nullopt;
    if (name != ".") return std::string(name);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
  }
}

// Prefers the reported repo, then the last directory name of the working directory, then the
// default. apply_report compares the result with that default to learn whether the report named a
// repo.
std::string repo_candidate(const AiSquadEventInput& event) {
  if (event.repo) {
    std::string_view trimmed = trim_unicode(*event.repo);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  if (event.source_cwd) {
    if (auto name = last_path_name(*event.source_cwd)) return *name;
  }
  return kDefaultRepo;
}

bool present_and_not_blank(const std::optional<std::string>& text) {
  return text && !is_blank_unicode(*text);
}

// The texts must hold more than white space, while a pid or working directory counts by being
// present.
bool event_names_source(const AiSquadEventInput& event) {
  return present_and_not_blank(event.source_bundle_id) || present_and_not_blank(event.source_app) ||
         present_and_not_blank(event.source_window_title) || event.source_pid.has_value() ||
         event.source_cwd.has_value();
}

SourceWindowMeta source_of(const AiSquadEventInput& event) {
  return SourceWindowMeta{event.source_app, event.source_bundle_id, event.source_window_title,
                          event.source_pid, event.source_cwd};
}

// Sets the starting values only. The caller runs apply_report on the new session with the same
// event, and that step does the counting, the elapsed time and the promotion.
AiSquadSession new_session(const std::string& id, const AiSquadEventInput& event, AiAgentStatus status,
                           std::uint64_t now) {
  AiSquadSession session;
  session.session_id = id;
  session.tool = ascii_lower(trim_unicode(event.tool));
  session.repo = repo_candidate(event);
  session.stage = event.stage ? *event.stage : kDefaultStage;
  session.status = status;
  session.prompt = event.prompt;
  session.error_msg = event.error_msg;
  session.bound_task_id = event.bound_task_id;
  session.started_at = now;
  session.updated_at = now;
  session.tool_calls = event.tool_calls.value_or(0);
  session.source = source_of(event);
  return session;
}

// Merges a report into a session, new or known. Absent optional values leave the stored ones
// alone, so an agent can send just what changed; the status is always replaced.
void apply_report(AiSquadSession& session, const AiSquadEventInput& event, AiAgentStatus status,
                  std::uint64_t now) {
  std::string_view tool = trim_unicode(event.tool);
  if (!tool.empty()) session.tool = ascii_lower(tool);
  // The default means that the report named no repo, so a better name learned earlier is kept.
  if (std::string repo = repo_candidate(event); repo != kDefaultRepo) session.repo = std::move(repo);
  if (present_and_not_blank(event.stage)) session.stage = *event.stage;
  session.status = status;
  if (event.prompt) session.prompt = event.prompt;
  if (event.error_msg) session.error_msg = event.error_msg;
  if (event.bound_task_id) session.bound_task_id = event.bound_task_id;
  if (event.tool_calls) {
    // A reported total never lowers the count: 5 stored and 3 reported stay 5.
    session.tool_calls = std::max(session.tool_calls, *event.tool_calls);
  } else if (status == AiAgentStatus::Running &&
             session.tool_calls < std::numeric_limits<std::uint32_t>::max()) {
    // Without a total, each running report counts as one call, and the check above stops the
    // counter at its maximum instead of wrapping to 0.
    ++session.tool_calls;
  }
  // The source is replaced as a whole, so that fields of two different windows are never mixed.
  if (event_names_source(event)) session.source = source_of(event);
  session.updated_at = now;
  session.elapsed_secs = seconds_between(session.started_at, now);
  // Promotion is never taken back while the session lives. Three running reports without a total
  // are enough, as they count 1, 2, 3.
  if (status == AiAgentStatus::NeedsApproval || status == AiAgentStatus::Failed ||
      session.elapsed_secs >= kPromoteAfterSecs || session.tool_calls >= kPromoteAfterToolCalls) {
    session.promoted = true;
  }
}

}  // namespace

std::string_view status_word(AiAgentStatus status) {
  switch (status) {
    case AiAgentStatus::NeedsApproval:
      return "needs_approval";
    case AiAgentStatus::Failed:
      return "failed";
    case AiAgentStatus::Completed:
      return "completed";
    case AiAgentStatus::Running:
      return "running";
    case AiAgentStatus::Idle:
      return "idle";
  }
  // Reached only by a value outside the enumerators.
  return "running";
}

AiAgentStatus status_from_report(std::string_view word) {
  const std::string w = ascii_lower(trim_unicode(word));
  if (w == "approval" || w == "needs_approval" || w == "needs_attention" || w == "waiting") {
    return AiAgentStatus::NeedsApproval;
  }
  if (w == "error" || w == "failed" || w == "errored") return AiAgentStatus::Failed;
  if (w == "done" || w == "finished" || w == "completed" || w == "stopped") return AiAgentStatus::Completed;
  if (w == "idle") return AiAgentStatus::Idle;
  return AiAgentStatus::Running;
}

const json::Record<AiSquadSession>& json_record(const AiSquadSession*) {
  using S = AiSquadSession;
  // Built once, on the first call, and shared by reference from then on.
  static const json::Record<S> record(
      "AiSquadSession",
      {json::field("sessionId", &S::session_id), json::field("tool", &S::tool), json::field("repo", &S::repo),
       json::field("stage", &S::stage), json::field("status", &S::status), json::field("prompt", &S::prompt),
       json::field("errorMsg", &S::error_msg), json::field("boundTaskId", &S::bound_task_id),
       json::field("startedAt", &S::started_at), json::field("updatedAt", &S::updated_at),
       json::field("elapsedSecs", &S::elapsed_secs), json::field("promoted", &S::promoted),
       json::field("toolCalls", &S::tool_calls), json::field("source", &S::source)});
  return record;
}

const json::Record<AiSquadSnapshot>& json_record(const AiSquadSnapshot*) {
  using S = AiSquadSnapshot;
  static const json::Record<S> record("AiSquadSnapshot",
                                      {json::field("sessions", &S::sessions),
                                       json::field("filteredShortChatCount", &S::filtered_short_chat_count),
                                       json::field("totalTracked", &S::total_tracked)});
  return record;
}

// The order of the fields is part of the input format, because the array form assigns values by
// position. Moving a field or inserting one in the middle changes what existing positional reports
// mean.
const json::Record<AiSquadEventInput>& json_record(const AiSquadEventInput*) {
  using E = AiSquadEventInput;
  // Optional keys take "absent" as their default, so a positional report may stop early.
  auto none = [] { return std::nullopt; };
  static const json::Record<E> record(
      "AiSquadEventInput",
      {json::field("sessionId", &E::session_id), json::field("tool", &E::tool),
       json::field("repo", &E::repo, none), json::field("stage", &E::stage, none),
       json::field("status", &E::status, none), json::field("prompt", &E::prompt, none),
       json::field("errorMsg", &E::error_msg, none), json::field("boundTaskId", &E::bound_task_id, none),
       json::field("toolCalls", &E::tool_calls, none), json::field("sourceApp", &E::source_app, none),
       json::field("sourceBundleId", &E::source_bundle_id, none),
       json::field("sourceWindowTitle", &E::source_window_title, none),
       json::field("sourcePid", &E::source_pid, none), json::field("sourceCwd", &E::source_cwd, none)});
  return record;
}

Result<AiSquadEventInput> read_ai_squad_event(std::string_view text) {
  return json::read_text<AiSquadEventInput>(text);
}

Result<AiSquadEventInput> read_ai_squad_event(const nlohmann::json& value) {
  return json::read_value<AiSquadEventInput>(value);
}

AiSquadSession AiSquadStore::upsert_event(const AiSquadEventInput& event) {
  return upsert_event_at(event, unix_seconds(*clock_));
}

// Finds or creates the session, applies the report and returns a copy of the result. Taking the
// time as an argument makes the outcome depend on nothing but the store and the arguments.
AiSquadSession AiSquadStore::upsert_event_at(const AiSquadEventInput& event, std::uint64_t now) {
  std::string id(trim_unicode(event.session_id));
  // Without an id, the tool and the second make one, such as "codex-1700000000". A later report
  // must carry the returned id to reach this session, as a new second gives a new id.
  if (id.empty()) id = std::string(trim_unicode(event.tool)) + "-" + std::to_string(now);
  const AiAgentStatus status = event.status ? status_from_report(*event.status) : AiAgentStatus::Running;

  auto it = sessions_.find(id);
  if (it == sessions_.end()) it = sessions_.emplace(id, new_session(id, event, status, now)).first;
  AiSquadSession& session = it->second;
  apply_report(session, event, status, now);
  // Copied before the erase below, which would leave the reference dangling.
  AiSquadSession result = session;

  // A short run, say 5 seconds and 2 calls, leaves the list as soon as it completes. The caller
  // still gets its final state, and the counter is the one trace left in the store.
  if (result.status == AiAgentStatus::Completed && !result.promoted) {
    sessions_.erase(it);
    if (filtered_short_chat_count_ < std::numeric_limits<std::uint64_t>::max()) ++filtered_short_chat_count_;
  }
  return result;
}

AiSquadSnapshot AiSquadStore::snapshot(bool quiet) { return snapshot_at(unix_seconds(*clock_), quiet); }

AiSquadSnapshot AiSquadStore::snapshot_at(std::uint64_t now, bool quiet) {
  // Expired sessions go first, so they are neither listed nor counted in the total.
  std::erase_if(sessions_, [now](const auto& entry) {
    const AiSquadSession& s = entry.second;
    std::uint64_t age = seconds_between(s.updated_at, now);
    return age >= (s.status == AiAgentStatus::Completed ? kCompletedExpirySecs : kOtherExpirySecs);
  });

  AiSquadSnapshot snapshot;
  for (auto& [id, session] : sessions_) {
    // Active sessions age between reports, so one can be promoted here without a new report. The
    // other statuses keep the elapsed time of their last report.
    if (session.status == AiAgentStatus::Running || session.status == AiAgentStatus::NeedsApproval) {
      session.elapsed_secs = seconds_between(session.started_at, now);
      if (session.elapsed_secs >= kPromoteAfterSecs) session.promoted = true;
    }
    // Quiet mode hides sessions that are not promoted, but they stay in the store and may show up
    // later.
    if (session.promoted || !quiet) snapshot.sessions.push_back(session);
  }
  std::stable_sort(snapshot.sessions.begin(), snapshot.sessions.end(),
                   [](const AiSquadSession& a, const AiSquadSession& b) {
                     // Enumerators compare by declaration order, so a session that needs approval
                     // comes before a failed one. Within a status the longest elapsed time comes
                     // first; ties keep the map's order, which is unspecified.
                     if (a.status != b.status) return a.status < b.status;
                     return a.elapsed_secs > b.elapsed_secs;
                   });
  snapshot.filtered_short_chat_count = filtered_short_chat_count_;
  // Includes the sessions that quiet mode left out, so it can exceed the length of the list.
  snapshot.total_tracked = sessions_.size();
  return snapshot;
}

bool AiSquadStore::remove(const std::string& session_id) { return sessions_.erase(session_id) > 0; }

// The store keeps a pointer to the clock, so the clock must outlive the shared store.
SharedAiSquad make_shared_ai_squad(const Clock& clock) {
  return std::make_shared<PoisonableMutex<AiSquadStore>>(AiSquadStore{clock}, kAiSquadLockPoisoned);
}

std::uint64_t unix_seconds(const Clock& clock) {
  auto since_epoch = clock.now().time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  // A negative count would turn into a huge number when cast to unsigned.
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

}  // namespace qm::api
