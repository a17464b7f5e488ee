// The routes against a real database, through real loopback requests.
#include "api_fixture.h"
#include "support/logical_today.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

namespace qm::api {
namespace {

using testing::ApiFixture;

// Both helpers go through HTTP, so a test that uses them checks the route, the JSON and the
// database together.
class Routes : public ApiFixture {
 protected:
  // Returns the id the server gave the task, which later requests put into their paths. The
  // request also announces events, so a test that counts events must drain them after calling
  // this.
  std::string create(const std::string& body) {
    Json task = data_of("POST", "/api/v1/tasks", body, 201);
    return task["id"].get<std::string>();
  }
  // Keeps the order of the answer, so comparing with a vector checks the sorting as well as which
  // tasks were selected.
  std::vector<std::string> titles(const std::string& target) {
    std::vector<std::string> out;
    for (const Json& task : data_of("GET", target)) out.push_back(task["title"].get<std::string>());
    return out;
  }
};

TEST_F(Routes, HealthAndUnknownRoutes) {
  auto health = call("GET", "/api/v1/health");
  EXPECT_EQ(health.body, R"({"data":{"port":)" + std::to_string(port_) +
                             R"(,"status":"ok","version":"0.1.7"},"ok":true})");
  // The root path is normalised to an empty string before the message is built, so nothing follows
  // "GET ". The query is likewise absent from the message of the next request.
  EXPECT_EQ(error_of("GET", "/"), "404 NOT_FOUND Route not found: GET ");
  EXPECT_EQ(error_of("PUT", "/api/v1/tasks/x?q=1"), "404 NOT_FOUND Route not found: PUT /api/v1/tasks/x");
  EXPECT_EQ(error_of("POST", "/api/v1/health"), "404 NOT_FOUND Route not found: POST /api/v1/health");
  EXPECT_TRUE(take_events().empty());
}

TEST_F(Routes, CreateTrimsTitleAndDateAndAnnounces) {
  // The body mixes values to be trimmed, blank subtasks to be dropped and fields that creation
  // does not take over: recurrence and sourceApp are sent but expected back as null.
  testing::RawReply reply =
      call("POST", "/api/v1/tasks",
           R"({"title":"  Write  ","scheduledDate":"  2025-03-01 ","subtasks":["a"," ",""],)"
           R"("recurrence":"daily","sourceApp":"x","estimatedMin":30})");
  ASSERT_EQ(reply.status, 201) << reply.body;
  Json task = reply.json()["data"];
  EXPECT_EQ(task["title"], "Write");
  EXPECT_EQ(task["scheduledDate"], "2025-03-01");
  EXPECT_EQ(task["priority"], "P2");
  EXPECT_EQ(task["recurrence"], nullptr);
  EXPECT_EQ(task["sourceApp"], nullptr);
  // Of "a", " " and "" one is left, because blank subtask titles are dropped without failing the
  // request.
  EXPECT_EQ(task["subtasks"].size(), 1u);
  // Keys come sorted at every level.
  EXPECT_EQ(reply.body.substr(0, 48), R"({"data":{"actualSec":0,"attentionMessage":null,")");
  // Draining the events here also empties the record, so later checks see just what comes after. A
  // creation gives two: the general change first, then the activity item with the new id.
  auto events = take_events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], "tasks-updated");
  EXPECT_EQ(events[1], R"(ai-activity {"kind":"created","taskId":")" + task["id"].get<std::string>() +
                           R"(","title":"Write","sourceApp":null,"detail":null})");

  // An empty date, a blank one and a missing one all fall back to the current logical day.
  for (const char* blank_date : {R"({"title":"t","scheduledDate":""})",
                                 R"({"title":"t","scheduledDate":"   "})", R"({"title":"t"})"}) {
    Json today = data_of("POST", "/api/v1/tasks", blank_date, 201);
    EXPECT_EQ(today["scheduledDate"], logical_today_for_hour(4)) << blank_date;
  }
  EXPECT_EQ(error_of("POST", "/api/v1/tasks", R"({"title":"   "})"), "400 BAD_REQUEST 任务标题不能为空");
  // An empty body and an empty object fail differently: the first has no JSON value at all, the
  // second is valid JSON without the required title. The column is where parsing stopped, 2 for
  // "{}".
  EXPECT_EQ(error_of("POST", "/api/v1/tasks", ""),
            "400 BAD_REQUEST Invalid JSON body: EOF while parsing a value at line 1 column 0");
  EXPECT_EQ(error_of("POST", "/api/v1/tasks", "{}"),
            "400 BAD_REQUEST Invalid JSON body: missing field `title` at line 1 column 2");
}

TEST_F(Routes, ListQueryVariants) {
  // Three tasks on two days: "two words" and "gone" share March 1, "a+b" is on March 2. Deleting
  // one and completing another lets the filters below be told apart.
  std::string a = create(R"({"title":"two words","priority":"P1","scheduledDate":"2025-03-01"})");
  create(R"({"title":"a+b","scheduledDate":"2025-03-02"})");
  std::string c = create(R"({"title":"gone","scheduledDate":"2025-03-01"})");
  data_of("POST", "/api/v1/tasks/" + c + "/delete");
  data_of("POST", "/api/v1/tasks/" + a + "/complete");

  using V = std::vector<std::string>;
  // A completed task stays in the plain list and a deleted one does not. Any number of trailing
  // slashes leads to the same list.
  EXPECT_EQ(titles("/api/v1/tasks"), (V{"two words", "a+b"}));
  EXPECT_EQ(titles("/api/v1/tasks/"), (V{"two words", "a+b"}));
  EXPECT_EQ(titles("/api/v1/tasks//"), (V{"two words", "a+b"}));
  EXPECT_EQ(titles("/api/v1/tasks?q=two+words"), V{"two words"});
  EXPECT_EQ(titles("/api/v1/tasks?q=a%2Bb"), V{"a+b"});
  // When both spellings are given, q wins over query: zzz would match nothing. The search ignores
  // case.
  EXPECT_EQ(titles("/api/v1/tasks?q=WORDS&query=zzz"), V{"two words"});
  EXPECT_EQ(titles("/api/v1/tasks?query=a%2B"), V{"a+b"});
  EXPECT_EQ(titles("/api/v1/tasks?date=2025-03-01"), V{"two words"});
  // The pluses decode to spaces, which are trimmed before the date is compared.
  EXPECT_EQ(titles("/api/v1/tasks?date=+2025-03-02+"), V{"a+b"});
  EXPECT_EQ(titles("/api/v1/tasks?status=done&status=completed"), V{"two words"});
  EXPECT_EQ(titles("/api/v1/tasks?priority=p1"), V{"two words"});
  // The value may be true in any case or 1, under either spelling of the name. The date filter
  // still applies, so "a+b" stays out.
  EXPECT_EQ(titles("/api/v1/tasks?include_deleted=TRUE&date=2025-03-01"), (V{"two words", "gone"}));
  EXPECT_EQ(titles("/api/v1/tasks?includeDeleted=1&date=2025-03-01"), (V{"two words", "gone"}));
  // Values that do not switch the option on: another word, no value at all, and a 0 under the
  // snake-case name, which takes precedence over the 1 under the other name.
  for (const char* no : {"include_deleted=yes", "include_deleted", "include_deleted=0&includeDeleted=1"}) {
    EXPECT_EQ(titles(std::string("/api/v1/tasks?date=2025-03-01&") + no), V{"two words"}) << no;
  }
  EXPECT_TRUE(take_events().size() >= 3);
  // A list request announces nothing. If it did, a window that reloads on a change would set off
  // its own next reload.
  call("GET", "/api/v1/tasks");
  EXPECT_TRUE(take_events().empty());
}

// Each change reaches the next list, whoever makes it: a route, the desktop's store, another
// connection to the file (a second instance, a terminal), even one that leaves the rows as they were.
TEST_F(Routes, TheListFollowsEveryChangeOfTheStore) {
  // The two targets are asked for repeatedly, with and without a search, so an answer kept from
  // before a change would show up as an old title.
  const std::string day = "/api/v1/tasks?date=2025-03-01";
  const std::string searched = day + "&q=plan";
  using V = std::vector<std::string>;
  EXPECT_EQ(titles(day), V{});
  std::string id = create(R"({"title":"plan","scheduledDate":"2025-03-01"})");
  EXPECT_EQ(titles(day), V{"plan"});
  EXPECT_EQ(titles(searched), V{"plan"});
  EXPECT_EQ(titles(day), V{"plan"});

  {
    // The lock must be released at the end of this block before titles() runs, because the list
    // route takes the same lock to read and the request would otherwise wait for this thread.
    auto held = db_->lock();
    ASSERT_TRUE(held.ok());
    UpdateTaskInput rename;
    rename.id = id;
    rename.title = "plan B";
    ASSERT_TRUE((*held)->update_task(rename).ok());
  }
  EXPECT_EQ(titles(day), V{"plan B"});

  // A connection of its own writes past the store object, so no code of the store sees these
  // changes being made.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "quillmere.db").c_str(), &other), SQLITE_OK);
  auto other_writes = [&](const char* sql) {
    EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  };
  other_writes("UPDATE tasks SET title = 'plan C'");
  EXPECT_EQ(titles(day), V{"plan C"});
  EXPECT_EQ(titles(searched), V{"plan C"});
  // Neither half alters a task: the first update is rolled back, and the second finds no row
  // because the task was created without subtasks. The list must still answer correctly after such
  // activity.
  other_writes("BEGIN; UPDATE tasks SET title = 'plan D'; ROLLBACK; UPDATE subtasks SET title = 'none'");
  EXPECT_EQ(titles(day), V{"plan C"});
  other_writes("DELETE FROM tasks");
  sqlite3_close(other);
  EXPECT_EQ(titles(day), V{});
  EXPECT_EQ(titles(searched), V{});
}

// Exercises the kept answers without a server. An answer is found by key and stamp together, and a
// stamp that differs in either number is a miss.
TEST(ListAnswers, FindsOnlyTheKeyAtItsStampAndHoldsLittle) {
  ListAnswers answers;
  auto body = [](std::string text) { return std::make_shared<const std::string>(std::move(text)); };
  // The second stamp differs from the first in its first number alone, the third in its second
  // number alone, so each half of the comparison is tested by itself.
  const ChangeStamp first{3, 1}, own_change{4, 1}, other_change{3, 2};
  answers.keep("a", first, body("A"));
  answers.keep("b", first, body("B"));
  // Asserted before the dereference below, which would read through a null pointer on a miss.
  ASSERT_TRUE(answers.find("a", first));
  EXPECT_EQ(*answers.find("a", first), "A");
  EXPECT_EQ(*answers.find("b", first), "B");
  EXPECT_FALSE(answers.find("c", first));
  EXPECT_FALSE(answers.find("a", own_change));
  EXPECT_FALSE(answers.find("a", other_change));

  answers.keep("a", own_change, body("A2"));  // the answers of the old stamp go
  EXPECT_EQ(*answers.find("a", own_change), "A2");
  EXPECT_FALSE(answers.find("b", first));
  // A large answer is shared while a connection still sends it, and not held after.
  ListAnswers::Body sending = body(std::string((1u << 20) + 1, 'x'));
  // The body is one byte above 1 MiB (1,048,577 bytes). Comparing the pointers in the next line
  // shows that the same body is handed out, not an equal copy.
  answers.keep("big", own_change, sending);
  EXPECT_EQ(answers.find("big", own_change), sending);
  // This was the last owner outside the collection. The miss that follows shows that the
  // collection did not keep the large body alive itself.
  sending.reset();
  EXPECT_FALSE(answers.find("big", own_change));
  // Eight more keys, "0" to "7", come after "a" at the same stamp, so it is the count and not a
  // stamp change that pushes "a" out.
  for (int i = 0; i < 8; ++i) answers.keep(std::to_string(i), own_change, body("n"));
  EXPECT_FALSE(answers.find("a", own_change));  // the oldest made room
  EXPECT_TRUE(answers.find("7", own_change));
}

TEST_F(Routes, UpdateCompleteDeferTrashRestore) {
  std::string id = create(R"({"title":"t","estimatedMin":15,"notes":"n"})");
  // In a patch, null clears a field and 0 is a real value. Treating 0 as missing would leave the
  // old 15 minutes in place.
  Json updated = data_of("PATCH", "/api/v1/tasks/" + id, R"({"title":"u","notes":null,"estimatedMin":0})");
  EXPECT_EQ(updated["title"], "u");
  EXPECT_EQ(updated["notes"], nullptr);
  EXPECT_EQ(updated["estimatedMin"], 0);
  // A field left out of the patch keeps its stored value, here the 0 written just before.
  EXPECT_EQ(data_of("PATCH", "/api/v1/tasks/" + id, "{}")["estimatedMin"], 0);
  EXPECT_EQ(error_of("PATCH", "/api/v1/tasks/nope", "{}").substr(0, 33), "404 NOT_FOUND task not found (nop");
  take_events();

  // No body, blanks, an empty object and an explicit null all mean "complete it". The task is
  // reopened first in every round, so an earlier round cannot make a later one pass.
  for (const char* body : {"", "  \n", "{}", R"({"completed":null})"}) {
    data_of("POST", "/api/v1/tasks/" + id + "/complete", R"({"completed":false})");
    EXPECT_EQ(data_of("POST", "/api/v1/tasks/" + id + "/complete/", body)["status"], "completed") << body;
  }
  // Clears what the loop announced, so the count of two below belongs to the one reopening
  // request.
  take_events();
  EXPECT_EQ(data_of("POST", "/api/v1/tasks/" + id + "/complete", R"({"completed":false})")["status"],
            "pending");
  auto events = take_events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[1].find(R"("kind":"completed")"), std::string::npos);  // by path, even when reopening

  EXPECT_EQ(error_of("POST", "/api/v1/tasks/" + id + "/defer", R"({"mode":"soon"})"),
            "400 BAD_REQUEST unknown defer mode: soon");
  EXPECT_EQ(error_of("POST", "/api/v1/tasks/" + id + "/defer", "{}"),
            "400 BAD_REQUEST Invalid JSON body: missing field `mode` at line 1 column 2");
  Json deferred = data_of("POST", "/api/v1/tasks/" + id + "/defer", R"({"mode":" tomorrow "})");
  EXPECT_NE(deferred["scheduledDate"], logical_today_for_hour(4));

  // Deletion hides the row rather than removing it: the task leaves the list, and restoring it
  // under the same id brings it back with deletedAt cleared.
  EXPECT_EQ(data_of("POST", "/api/v1/tasks/" + id + "/delete"), (Json{{"deleted", true}, {"id", id}}));
  EXPECT_TRUE(titles("/api/v1/tasks").empty());
  EXPECT_EQ(error_of("POST", "/api/v1/tasks/missing/delete").substr(0, 37),
            "404 NOT_FOUND task not found (missing");
  EXPECT_EQ(data_of("POST", "/api/v1/tasks/" + id + "/restore")["deletedAt"], nullptr);
  EXPECT_EQ(titles("/api/v1/tasks").size(), 1u);
}

TEST_F(Routes, SubtasksAndEscapedIdentifiers) {
  std::string id = create(R"({"title":"parent"})");
  take_events();
  Json sub = data_of("POST", "/api/v1/tasks/" + id + "/subtasks", R"({"title":" step "})", 201);
  EXPECT_EQ(sub["taskId"], id);
  auto events = take_events();
  ASSERT_EQ(events.size(), 2u);
  // The title is taken from the reply, so the event must carry the same text the client was given.
  EXPECT_EQ(events[1], R"(ai-activity {"kind":"subtask_added","taskId":")" + id + R"(","title":")" +
                           sub["title"].get<std::string>() + R"(","sourceApp":null,"detail":null})");
  EXPECT_EQ(error_of("POST", "/api/v1/tasks/" + id + "/subtasks", R"({"title":" "})"),
            "400 BAD_REQUEST 子任务标题不能为空");
  std::string sid = sub["id"].get<std::string>();
  EXPECT_EQ(data_of("POST", "/api/v1/subtasks/" + sid + "/toggle")["completed"], true);
  // Toggling a subtask is announced as an update of a task, not with a kind of its own.
  EXPECT_NE(take_events().back().find(R"("kind":"updated")"), std::string::npos);
  EXPECT_EQ(error_of("POST", "/api/v1/subtasks/nope/toggle").substr(0, 32),
            "404 NOT_FOUND subtask not found:");
  EXPECT_EQ(data_of("DELETE", "/api/v1/subtasks/" + sid), (Json{{"deleted", true}, {"id", sid}}));
  // Deleting an unknown subtask succeeds too, so a repeated delete is no error. The id in the
  // answer is the decoded one, a/b.
  EXPECT_EQ(data_of("DELETE", "/api/v1/subtasks/a%2Fb"), (Json{{"deleted", true}, {"id", "a/b"}}));
  EXPECT_EQ(error_of("PATCH", "/api/v1/tasks/a+b", "{}").substr(0, 36),
            "404 NOT_FOUND task not found (a+b): ");
}

TEST_F(Routes, BatchCreation) {
  EXPECT_EQ(error_of("POST", "/api/v1/tasks/batch", R"({"tasks":[]})"),
            "400 BAD_REQUEST tasks list cannot be empty");
  EXPECT_EQ(error_of("POST", "/api/v1/tasks/batch", "[]"), "400 BAD_REQUEST tasks list cannot be empty");
  // The index counts from zero. Two good items stand before the blank one, and the empty list
  // checked below shows that all titles are validated before anything is stored.
  EXPECT_EQ(error_of("POST", "/api/v1/tasks/batch", R"([{"title":"a"},{"title":"b"},{"title":"   "}])"),
            "400 BAD_REQUEST task at index 2 has empty title");
  EXPECT_EQ(error_of("POST", "/api/v1/tasks/batch", R"({"tasks":[{"title":5}]})"),
            "400 BAD_REQUEST Invalid JSON body: data did not match any variant of untagged enum "
            "BatchCreateRequest");
  EXPECT_TRUE(titles("/api/v1/tasks").empty());
  EXPECT_TRUE(take_events().empty());

  // The third item is written as an array, whose values are taken by position: the title first,
  // then six nulls for the optional fields.
  Json created = data_of(
      "POST", "/api/v1/tasks/batch",
      R"({"tasks":[{"title":"a"},{"title":"b","subtasks":["x"]},["c",null,null,null,null,null,null]]})", 201);
  ASSERT_EQ(created.size(), 3u);
  EXPECT_EQ(created[2]["title"], "c");
  auto events = take_events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], "tasks-updated");
  // One general change comes first, hence the offset of 1. The activity items then follow in the
  // order of the request, with "abc"[i] giving the expected title.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(events[1 + i].find(std::string(R"("title":")") + "abc"[i] + "\""), std::string::npos)
        << events[1 + i];
  }
  EXPECT_EQ(titles("/api/v1/tasks"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Routes, BatchStoppedByAFailingItemKeepsTheItemsBeforeIt) {
  {
    // The trigger makes the database itself refuse the title c, a failure that validation cannot
    // foresee. It therefore strikes after a and b have been stored. The block ends the lock before
    // the request needs it.
    auto guard = db_->lock();
    ASSERT_TRUE(guard.ok());
    ASSERT_TRUE((*guard)
                    ->conn()
                    .exec("CREATE TRIGGER refuse BEFORE INSERT ON tasks WHEN NEW.title = 'c' "
                          "BEGIN SELECT RAISE(ABORT, 'disk says no'); END")
                    .ok());
  }
  EXPECT_EQ(error_of("POST", "/api/v1/tasks/batch",
                     R"([{"title":"a"},{"title":"b","subtasks":["x"]},{"title":"c"},{"title":"d"}])"),
            "500 INTERNAL_ERROR create task: disk says no");
  // The windows hear of the stored items; no activity item is sent for a failed request.
  EXPECT_EQ(take_events(), (std::vector<std::string>{"tasks-updated"}));
  EXPECT_EQ(titles("/api/v1/tasks"), (std::vector<std::string>{"a", "b"}));

  // Here the first item already fails, so nothing was stored and, unlike above, not even the
  // general change is announced.
  EXPECT_EQ(error_of("POST", "/api/v1/tasks/batch", R"([{"title":"c"}])"),
            "500 INTERNAL_ERROR create task: disk says no");
  EXPECT_TRUE(take_events().empty());
}

TEST_F(Routes, NotifyWithAndWithoutFocusedTask) {
  // No body is accepted and means the focused task, which does not exist yet. A body of null,
  // tried below, is a different case and is rejected as malformed.
  EXPECT_EQ(error_of("POST", "/api/v1/focus/notify"),
            "500 INTERNAL_ERROR No focused task found; pass a task ID or --title");
  std::string id = create(R"({"title":"Review PR"})");
  take_events();
  EXPECT_EQ(
      error_of("POST", "/api/v1/focus/notify", "null"),
      "400 BAD_REQUEST Invalid JSON body: invalid type: null, expected struct NotifyBody at line 1 column 4");

  // The task is found by part of its title, ignoring case: "review" matches "Review PR". The call
  // also puts it in focus.
  Json flagged = data_of("POST", "/api/v1/focus/notify",
                         R"({"title":"review","message":" Approve? ","sourceApp":"Terminal","sourcePid":7})");
  EXPECT_EQ(flagged["id"], id);
  EXPECT_EQ(flagged["focusState"], "needs_attention");
  EXPECT_EQ(flagged["isFocused"], true);
  EXPECT_EQ(flagged["sourceApp"], "Terminal");
  auto events = take_events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2], R"(focus-attention-pulse {"taskId":")" + id +
                           R"(","title":"Review PR","focusState":"needs_attention","message":")" +
                           flagged["attentionMessage"].get<std::string>() + R"(","sourceApp":"Terminal"})");

  // Without body: the focused task updated last; "waiting" sends no pulse.
  Json waiting = data_of("POST", "/api/v1/focus/notify", R"({"state":" Waiting "})");
  EXPECT_EQ(waiting["focusState"], "waiting");
  events = take_events();
  // Two events instead of three: the change and the activity item, without the pulse that
  // needs_attention sent before.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[1].find(R"("kind":"waiting")"), std::string::npos);

  std::string other = create(R"({"title":"other"})");
  // The id in the path wins over the taskId in the body, which names the first task.
  EXPECT_EQ(data_of("POST", "/api/v1/tasks/" + other + "/notify",
                    R"({"taskId":")" + id + R"(","autoFocus":false})")["id"],
            other);
  EXPECT_EQ(error_of("POST", "/api/v1/tasks/nope/notify").substr(0, 33), "404 NOT_FOUND task not found (nop");
  // An empty state is not taken as a missing one but checked as a value, and so refused.
  EXPECT_EQ(error_of("POST", "/api/v1/tasks/" + other + "/notify", R"({"state":""})"),
            "500 INTERNAL_ERROR Invalid focusState ''. Expected focusing, waiting, or needs_attention");
}

TEST_F(Routes, SummaryOfAnEmptyDay) {
  // The plus at the end becomes a space and is trimmed. With no tasks the whole capacity remains:
  // 480 minus 0 estimated minutes.
  auto reply = call("GET", "/api/v1/summary?date=2025-03-01+");
  EXPECT_EQ(reply.body,
            R"({"data":{"capacityRatio":0.0,"completedTasks":0,"dailyCapacityMin":480,"estimatedTotalMin":0,)"
            R"("logicalToday":"2025-03-01","overdueCount":0,"pendingTasks":0,"remainingCapacityMin":480,)"
            R"("rolloverTasks":0,"totalTasks":0},"ok":true})");
  EXPECT_EQ(data_of("GET", "/api/v1/summary?date=+")["logicalToday"], logical_today_for_hour(4));
  EXPECT_TRUE(take_events().empty());
}

TEST_F(Routes, FarInstantsAreBadRequestsAndNeverOverdue) {
  // The same text is expected from single and batch creation, so both must apply the same range
  // check to the date.
  const std::string refused = "400 BAD_REQUEST invalid dueAt: input is out of range (years 1678 to 2261)";
  EXPECT_EQ(error_of("POST", "/api/v1/tasks", R"({"title":"t","dueAt":"9999-12-31T00:00:00Z"})"), refused);
  EXPECT_EQ(error_of("POST", "/api/v1/tasks/batch", R"([{"title":"t","dueAt":"2300-06-01T00:00:00Z"}])"),
            refused);
  // One hour before the end of 2261 is still accepted, while a start in the last day of 1677 is
  // just outside.
  std::string id = create(R"({"title":"t","dueAt":"2261-12-31T23:00:00Z"})");
  EXPECT_EQ(error_of("PATCH", "/api/v1/tasks/" + id, R"({"startAt":"1677-12-31T00:00:00Z"})"),
            "400 BAD_REQUEST invalid startAt: input is out of range (years 1678 to 2261)");
  EXPECT_EQ(titles("/api/v1/tasks"), std::vector<std::string>{"t"});

  // Rows an earlier version let in: far future dues are not past.
  {
    auto guard = db_->lock();
    ASSERT_TRUE(guard.ok());
    for (const char* due : {"2262-12-31T00:00:00Z", "2300-06-01T00:00:00Z", "9999-12-31T23:59:59Z"}) {
      // Written with SQL because the routes would refuse these dates. The first parameter serves
      // as both id and due date, which keeps the three ids distinct, and the second places the
      // rows on the current day.
      ASSERT_TRUE(db::execute((*guard)->conn(),
                              "INSERT INTO tasks (id, title, scheduled_date, due_at, created_at, updated_at) "
                              "VALUES (?1, 'far', ?2, ?1, 'x', 'x')",
                              std::string_view(due), logical_today_for_hour(4))
                      .ok());
    }
  }
  Json summary = data_of("GET", "/api/v1/summary");
  // Three inserted rows and the one created through the route make four.
  EXPECT_EQ(summary["pendingTasks"], 4);
  EXPECT_EQ(summary["overdueCount"], 0);
}

TEST_F(Routes, AgentRoutes) {
  Json session =
      data_of("POST", "/api/v1/agents/event", R"({"sessionId":"s1","tool":" Codex ","status":"waiting"})");
  EXPECT_EQ(session["tool"], "codex");
  EXPECT_EQ(take_events(), std::vector<std::string>{"tasks-updated"});
  // The array form gives its values by position, and two of them are enough. The single "only" at
  // the end of this test is too short.
  data_of("POST", "/api/v1/agents/event", R"(["s2","claude"])");
  Json quiet = data_of("GET", "/api/v1/agents");
  // The default view is the quiet one: it lists one of the two sessions, while the total still
  // counts both.
  EXPECT_EQ(quiet["sessions"].size(), 1u);
  EXPECT_EQ(quiet["totalTracked"], 2);
  for (const char* all : {"?quiet=false", "?quiet=0"}) {
    EXPECT_EQ(data_of("GET", std::string("/api/v1/agents") + all)["sessions"].size(), 2u) << all;
  }
  // Just the exact texts false and 0 switch quiet off. Other spellings leave it on instead of
  // causing an error.
  for (const char* q : {"?quiet=FALSE", "?quiet=no"}) {
    EXPECT_EQ(data_of("GET", std::string("/api/v1/agents") + q)["sessions"].size(), 1u) << q;
  }
  take_events();
  call("GET", "/api/v1/agents");
  EXPECT_TRUE(take_events().empty());
  EXPECT_EQ(error_of("POST", "/api/v1/agents/event", R"(["only"])"),
            "400 BAD_REQUEST Invalid JSON body: invalid length 1, expected struct AiSquadEventInput with 14 "
            "elements at line 1 column 8");
}

TEST_F(Routes, PoisonedLocksAnswer500) {
  // The exception unwinds while the guard is still held, which poisons the lock. It has to be
  // caught inside the thread, since one that left the thread would end the process, and join()
  // makes sure the lock is poisoned before the first request.
  std::thread([&] {
    try {
      auto guard = db_->lock();
      throw std::runtime_error("holder failed");
    } catch (...) {
    }
  }).join();
  EXPECT_EQ(error_of("GET", "/api/v1/tasks"), "500 INTERNAL_ERROR db lock poisoned");
  EXPECT_EQ(error_of("POST", "/api/v1/tasks", R"({"title":"x"})"), "500 INTERNAL_ERROR db lock poisoned");
  // The body is parsed before the lock is taken, so a malformed request gets its 400 even now.
  EXPECT_EQ(error_of("POST", "/api/v1/tasks", "{}").substr(0, 36), "400 BAD_REQUEST Invalid JSON body: m");
  // Health answers without touching the database and so still works.
  EXPECT_EQ(call("GET", "/api/v1/health").status, 200);
}

}  // namespace
}  // namespace qm::api
