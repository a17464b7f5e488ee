// Path normalisation, query parsing and route choice.
#include "api_server/routes/route_table.h"

#include <gtest/gtest.h>

namespace qm::api {
namespace {

// Every slash at the end goes, so "///" leaves nothing behind and the bare root "/" becomes the
// empty string. Slashes inside the path stay as they are: "/api//v1/" loses one character.
TEST(RouteTable, NormalisesOnlyTrailingSlashes) {
  EXPECT_EQ(normalize_path("/api/v1/tasks///"), "/api/v1/tasks");
  EXPECT_EQ(normalize_path("/"), "");
  EXPECT_EQ(normalize_path("/api//v1/"), "/api//v1");
}

// One query holds the edge cases together. Empty pieces between ampersands are skipped, the first
// equals sign splits a piece so that k=1=2 gives "1=2", and a later status replaces an earlier
// one. A plus becomes a space before %2B is decoded, so an escaped plus survives.
TEST(RouteTable, QueryParsing) {
  auto q = parse_query("q=two+words&&x=a%2Bb&flag&=ignored&k=1=2&&status=done&status=pending&");
  EXPECT_EQ(q["q"], "two words");
  EXPECT_EQ(q["x"], "a+b");
  EXPECT_EQ(q["flag"], "");
  EXPECT_EQ(q["k"], "1=2");
  EXPECT_EQ(q["status"], "pending");
  EXPECT_EQ(q[""], "ignored");
  EXPECT_TRUE(parse_query(std::nullopt).empty());
  EXPECT_TRUE(parse_query("").empty());
}

TEST(RouteTable, RouteChoice) {
  struct Case {
    const char* method;
    const char* path;
    RouteId id;
    const char* record_id;
  };
  // The word batch is a fixed segment for POST but an ordinary record id for PATCH. The path is
  // split before ids are decoded, so a%2Fb stays one segment and yields a/b, while a plus in a
  // path stays a plus. Fixed segments are compared undecoded, which is why %74asks finds no route.
  const std::vector<Case> cases = {
      {"GET", "/api/v1/health", RouteId::Health, ""},
      {"POST", "/api/v1/health", RouteId::NotFound, ""},
      {"GET", "/api/v1/tasks", RouteId::ListTasks, ""},
      {"POST", "/api/v1/tasks", RouteId::CreateTask, ""},
      {"POST", "/api/v1/tasks/batch", RouteId::BatchCreate, ""},
      {"PATCH", "/api/v1/tasks/batch", RouteId::UpdateTask, "batch"},
      {"PATCH", "/api/v1/tasks/a%2Fb", RouteId::UpdateTask, "a/b"},
      {"PATCH", "/api/v1/tasks/a+b", RouteId::UpdateTask, "a+b"},
      {"PUT", "/api/v1/tasks/x", RouteId::NotFound, ""},
      {"GET", "/api/v1/tasks/x", RouteId::NotFound, ""},
      {"DELETE", "/api/v1/tasks/x", RouteId::NotFound, ""},
      {"POST", "/api/v1/tasks/x/complete", RouteId::CompleteTask, "x"},
      {"POST", "/api/v1/tasks//complete", RouteId::NotFound, ""},
      {"POST", "/api/v1/tasks/x/complete/extra", RouteId::NotFound, ""},
      {"POST", "/api/v1/tasks/x/defer", RouteId::DeferTask, "x"},
      {"POST", "/api/v1/tasks/x/delete", RouteId::DeleteTask, "x"},
      {"POST", "/api/v1/tasks/x/restore", RouteId::RestoreTask, "x"},
      {"POST", "/api/v1/tasks/x/subtasks", RouteId::AddSubtask, "x"},
      {"POST", "/api/v1/tasks/x/notify", RouteId::NotifyTask, "x"},
      {"POST", "/api/v1/tasks/x/Notify", RouteId::NotFound, ""},
      {"POST", "/api/v1/focus/notify", RouteId::FocusNotify, ""},
      {"DELETE", "/api/v1/subtasks/s", RouteId::DeleteSubtask, "s"},
      {"POST", "/api/v1/subtasks/s/toggle", RouteId::ToggleSubtask, "s"},
      {"POST", "/api/v1/subtasks/s", RouteId::NotFound, ""},
      {"GET", "/api/v1/summary", RouteId::Summary, ""},
      {"GET", "/api/v1/agents", RouteId::ListAgents, ""},
      {"POST", "/api/v1/agents/event", RouteId::AgentEvent, ""},
      {"GET", "/api/v1/%74asks", RouteId::NotFound, ""},
      {"GET", "", RouteId::NotFound, ""},
  };
  for (const auto& c : cases) {
    RouteMatch m = match_route(c.method, c.path);
    // A failed row does not stop the loop, so the message has to name the method and path.
    EXPECT_EQ(m.id, c.id) << c.method << " " << c.path;
    EXPECT_EQ(m.record_id, c.record_id) << c.method << " " << c.path;
  }
}

}  // namespace
}  // namespace qm::api
