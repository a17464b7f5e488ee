// Request bodies through the routes that read them, against a real store holding one task with
// a checklist; then the day's list and the summary, which read whatever the body stored. The
// first byte chooses the route.
#include "api_server/agents/ai_squad.h"
#include "api_server/routes/dispatch.h"
#include "fuzz_store.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {

struct Target {
  const char* method;
  std::string path;
};

// A store with one seeded task, and the requests to aim at it. It is built once and kept for the
// whole run, so the paths made from the task's id stay good only because restore puts the same
// rows back.
struct Bench {
  FuzzStore store;
  qm::api::SharedAiSquad squad = qm::api::make_shared_ai_squad();
  std::vector<Target> targets;

  Bench() {
    auto db = store.lock();
    // Start and due lie on the two sides of Berlin's change to summer time: 01:30+01:00 is 00:30
    // UTC and 03:30+02:00 is 01:30 UTC, one hour apart although the wall clock shows two.
    qm::CreateTaskInput input{.title = "Write the report",
                              .priority = "P1",
                              .estimated_min = 30,
                              .start_at = "2026-03-29T01:30:00+01:00",
                              .due_at = "2026-03-29T03:30:00+02:00",
                              .notes = "before noon",
                              .scheduled_date = "2026-03-28"};
    auto task = db->create_task_with_subtasks(input, {"outline", "draft"});
    fuzz_check(task.ok(), "the seed task is stored");
    // This must come before keep_rows, so that the settings rows are part of the kept copy.
    fuzz_check(db->get_settings().ok(), "the settings are stored");
    FuzzStore::keep_rows(*db);
    const std::string tasks = "/api/v1/tasks/" + task->id;
    targets = {
        {"POST", "/api/v1/tasks"},     {"POST", "/api/v1/tasks/batch"},  {"PATCH", tasks},
        {"POST", tasks + "/complete"}, {"POST", tasks + "/defer"},       {"POST", tasks + "/subtasks"},
        {"POST", tasks + "/notify"},   {"POST", "/api/v1/focus/notify"}, {"POST", "/api/v1/agents/event"}};
  }

  void restore() {
    // The guard ends with this method, so the lock is free again when answer hands the shared
    // store to the route.
    auto db = store.lock();
    FuzzStore::restore_rows(*db);
  }

  qm::api::ApiResponse answer(const char* method, std::string_view path,
                              std::optional<std::string_view> query, std::string_view body) {
    qm::api::ListAnswers answers;
    const qm::api::RouteRequest request{method, path, query, body, 43117};
    qm::api::ApiResponse response = qm::api::dispatch_route(request, store.shared(), answers, squad);
    fuzz_check(response.status >= 200 && response.status < 600, "an answer has a status");
    fuzz_check(response.body && nlohmann::json::accept(*response.body), "an answer's body is JSON");
    return response;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Bench bench;
  if (size == 0) return 0;
  // With nine targets, a first byte of 10 gives index 1, the batch route.
  const Target& target = bench.targets[data[0] % bench.targets.size()];
  bench.restore();
  const auto response = bench.answer(target.method, target.path, std::nullopt, fuzz_text(data + 1, size - 1));
  // A refused body skips the two reads. The list asks for the seed task's own scheduled date, so
  // that task is in range unless the body moved it.
  if (response.status < 300) {
    bench.answer("GET", "/api/v1/tasks", "date=2026-03-28", {});
    bench.answer("GET", "/api/v1/summary", std::nullopt, {});
  }
  return 0;
}
