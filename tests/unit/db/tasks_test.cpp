/*
 * Checks how the store creates, edits, lists and orders tasks and their checklists, and how these
 * records are read from and written to JSON. The tests call the store's methods and turn to SQL on
 * the same connection for states such as trashed rows, equal sort numbers and refused inserts.
 * Time moves when a test moves the fixture's clock, so timestamps can be compared as exact text.
 * The listing tests set three routes to the same rows against each other: task records, JSON
 * written straight from the listing, and a filter applied in memory to the whole table.
 */
#include "db_fixture.h"
#include "support/json_generic.h"
#include "support/json_record.h"
#include "support/text.h"

#include <nlohmann/json.hpp>

namespace qm {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

class Tasks : public testing::StoreTest {};

// Keeps the order of the tasks, so comparing the result checks the sorting as well as the
// selection.
std::vector<std::string> titles(const std::vector<Task>& tasks) {
  std::vector<std::string> out;
  for (const auto& t : tasks) out.push_back(t.title);
  return out;
}

TEST_F(Tasks, CreateTrimsTitlesAndNormalisesWords) {
  struct Case {
    std::string title;
    std::optional<std::string> priority;
    std::optional<std::string> recurrence;
    std::string want_title, want_priority;
    std::optional<std::string> want_recurrence;
  };
  // Titles lose outer white space, including the ideographic space U+3000. Priority is matched
  // without regard to case but is not trimmed: "p1" becomes P1, while " P1" falls back to P2 just
  // as an unknown word does. Recurrence is trimmed and lowercased, so " Weekly " gives "weekly";
  // an empty or unknown word gives none.
  const Case cases[] = {
      {"\u3000 写周报 \t", std::nullopt, std::nullopt, "写周报", "P2", std::nullopt},
      {"a", "p1", " Weekly ", "a", "P1", "weekly"},
      {"b", " P1", "DAILY", "b", "P2", "daily"},
      {"c", "high", "monthly", "c", "P2", std::nullopt},
      {"d", "P3", "", "d", "P3", std::nullopt},
      {"e", "p0", "\u3000weekdays", "e", "P0", "weekdays"},
  };
  for (const auto& c : cases) {
    CreateTaskInput in;
    in.title = c.title;
    in.priority = c.priority;
    in.recurrence = c.recurrence;
    in.scheduled_date = "2026-03-02";
    auto t = db().create_task(in);
    ASSERT_TRUE(t.ok()) << t.error();
    EXPECT_EQ(t->title, c.want_title);
    EXPECT_EQ(t->priority, c.want_priority) << c.title;
    EXPECT_EQ(t->recurrence, c.want_recurrence) << c.title;
  }
  // Blank is judged after the same trimming, so a title of U+3000, tab and newline is refused like
  // an empty one, with the same text from both create calls.
  for (const char* blank : {"", "   ", "\u3000\t\n"}) {
    CreateTaskInput in;
    in.title = blank;
    in.scheduled_date = "2026-03-02";
    auto t = db().create_task(in);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error(), "任务标题不能为空");
    auto with_subs = db().create_task_with_subtasks(in, {"x"});
    ASSERT_FALSE(with_subs.ok());
    EXPECT_EQ(with_subs.error(), "任务标题不能为空");
  }
  // The six tasks are the rows of the table above. No "x" among the subtasks shows that the
  // refused calls stored no part of their input.
  EXPECT_EQ(testing::query_int(db(), "SELECT COUNT(*) FROM tasks"), 6);
  EXPECT_EQ(testing::query_int(db(), "SELECT COUNT(*) FROM subtasks"), 0);
}

TEST_F(Tasks, NewTaskJsonHasAllKeysInOrder) {
  // The quarter second shows up as ".250" in createdAt and updatedAt, and the Z is written as
  // +00:00. An instant on a whole second is written without a fraction, as the update test
  // expects.
  clock_.set(*parse_rfc3339("2026-03-02T09:15:00.250Z"));
  CreateTaskInput in;
  in.title = "Ship \"it\"";
  in.scheduled_date = "2026-03-02";
  // Stored and written back as the text it came in, with its own offset; it is not converted to
  // UTC like the store's timestamps.
  in.due_at = "2026-03-02T18:00:00+08:00";
  in.source_app = "Terminal";
  auto t = db().create_task(in);
  ASSERT_TRUE(t.ok()) << t.error();
  std::string text = json::write_text(*t);
  // Unset values are written as null rather than left out. A new task already says "focusing"
  // while isFocused is false and focusStartedAt is null, so the state word alone does not mean
  // that a timer runs.
  std::string want =
      "{\"id\":\"" + t->id +
      "\",\"title\":\"Ship \\\"it\\\"\",\"priority\":\"P2\",\"estimatedMin\":null,\"startAt\":null,"
      "\"dueAt\":\"2026-03-02T18:00:00+08:00\",\"notes\":null,\"scheduledDate\":\"2026-03-02\","
      "\"recurrence\":null,\"status\":\"pending\",\"isFocused\":false,\"focusStartedAt\":null,"
      "\"focusState\":\"focusing\",\"attentionMessage\":null,\"sourceApp\":\"Terminal\","
      "\"sourceBundleId\":null,\"sourceWindowTitle\":null,\"sourcePid\":null,\"sourceCwd\":null,"
      "\"actualSec\":0,\"manualOrder\":0,\"createdAt\":\"2026-03-02T09:15:00.250+00:00\","
      "\"updatedAt\":\"2026-03-02T09:15:00.250+00:00\",\"completedAt\":null,\"deletedAt\":null,"
      "\"subtasks\":[]}";
  EXPECT_EQ(text, want);
  EXPECT_EQ(t->id.size(), 36u);
  // The same task pretty differs only in whitespace and reads back equal.
  auto back = json::read_text<Task>(json::write_text(*t, json::Layout::Indented));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, *t);
}

TEST(TaskJson, ReadsStrictly) {
  Task t;
  t.id = "x";
  t.title = "t";
  t.priority = "P2";
  t.scheduled_date = "2026-03-02";
  t.status = "pending";
  t.focus_state = "waiting";
  t.created_at = t.updated_at = "2026-03-02T00:00:00+00:00";
  t.subtasks = {Subtask{"s", "x", "a", true, 0, "2026-03-02T00:00:00+00:00"}};
  nlohmann::json v = nlohmann::json::parse(json::write_text(t));
  // Applies one change to a copy of a valid task, so each error can come only from that change. A
  // success also returns the focus state, which makes a filled-in default visible in the same
  // comparison.
  auto with = [&](const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json copy = v;
    change(copy);
    auto r = json::read_value<Task>(copy);
    return r.ok() ? std::string("ok:") + r->focus_state : r.error();
  };
  // An absent focusState gets the default "focusing", but an explicit null is an error, and so is
  // an absent subtasks list. A key the record does not know is skipped whatever it holds.
  EXPECT_EQ(with([](auto& j) { j.erase("focusState"); }), "ok:focusing");
  EXPECT_EQ(with([](auto& j) { j["focusState"] = nullptr; }), "invalid type: null, expected a string");
  EXPECT_EQ(with([](auto& j) { j.erase("subtasks"); }), "missing field `subtasks`");
  EXPECT_EQ(with([](auto& j) { j["actualSec"] = 12.5; }),
            "invalid type: floating point `12.5`, expected i64");
  EXPECT_EQ(with([](auto& j) { j["isFocused"] = 1; }), "invalid type: integer `1`, expected a boolean");
  EXPECT_EQ(with([](auto& j) { j["subtasks"][0].erase("createdAt"); }), "missing field `createdAt`");
  EXPECT_EQ(with([](auto& j) { j["subtasks"][0] = "s"; }),
            "invalid type: string \"s\", expected struct Subtask");
  EXPECT_EQ(with([](auto& j) { j["extra"] = {{"deep", {1, 2}}}; }), "ok:waiting");
  // Duplicate keys can be seen only while reading text, since a parsed nlohmann value holds one
  // entry per key. Column 14 is the closing quote of the second "id", counting from 1.
  auto dup = json::read_text<Task>(R"({"id":"a","id":"b"})");
  ASSERT_FALSE(dup.ok());
  EXPECT_EQ(dup.error(), "duplicate field `id` at line 1 column 14");
}

TEST_F(Tasks, CreateWithSubtasksIsOneTransaction) {
  CreateTaskInput in;
  in.title = "with list";
  in.scheduled_date = "2026-03-02";
  // The blank entry is dropped before numbering, so "b" gets sort order 1 and not 2.
  auto t = db().create_task_with_subtasks(in, {"a", "   ", " b "});
  ASSERT_TRUE(t.ok()) << t.error();
  ASSERT_EQ(t->subtasks.size(), 2u);
  EXPECT_EQ(t->subtasks[0].title, "a");
  EXPECT_EQ(t->subtasks[0].sort_order, 0);
  EXPECT_EQ(t->subtasks[1].title, "b");
  EXPECT_EQ(t->subtasks[1].sort_order, 1);
  EXPECT_EQ(t->subtasks[1].created_at, t->created_at);

  // Added after the first task is stored, because that task's own second subtask has sort order 1
  // and would have been refused as well.
  ASSERT_TRUE(db().conn()
                  .exec("CREATE TRIGGER fail_second BEFORE INSERT ON subtasks WHEN NEW.sort_order = 1 "
                        "BEGIN SELECT RAISE(ABORT, 'second subtask refused'); END")
                  .ok());
  in.title = "doomed";
  // The task row and "one" are already inserted when "two" is refused. RAISE(ABORT) takes back
  // only the refused insert, so the other two disappear only if the whole transaction is rolled
  // back.
  auto failed = db().create_task_with_subtasks(in, {"one", "two"});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "create subtask: second subtask refused");
  EXPECT_EQ(testing::query_int(db(), "SELECT COUNT(*) FROM tasks WHERE title = 'doomed'"), 0);
  // These two belong to the first task, "with list".
  EXPECT_EQ(testing::query_int(db(), "SELECT COUNT(*) FROM subtasks"), 2);
  // A transaction left open after the error would take in the writes that follow and hold the lock
  // against other connections.
  EXPECT_FALSE(db().conn().in_transaction());
}

// Created tasks are answered from what was inserted: the answer must be what reading them back gives.
TEST_F(Tasks, CreatedTasksEqualTheirReadBack) {
  // Notes hold a zero byte, which the s suffix keeps: a plain literal would end the string there.
  // The letter after \0 matters too, as a digit from 0 to 7 would become part of the escape. The
  // padded title and the mixed-case priority and recurrence make the answer show the cleaned
  // values, not the input.
  const CreateTaskInput full{.title = " 全部 \"fields\" ",
                             .priority = "p1",
                             .estimated_min = 45,
                             .start_at = "2026-03-02T10:00:00+08:00",
                             .due_at = "2026-03-02T18:00:00+08:00",
                             .notes = "line\nnul\0byte \xF0\x9F\x93\x9D"s,
                             .scheduled_date = "2026-03-03",
                             .recurrence = " Weekly ",
                             .source_app = "Terminal"};
  CreateTaskInput bare;
  bare.title = "bare";
  bare.scheduled_date = "2026-03-02";
  clock_.set(*parse_rfc3339("2026-03-02T09:15:00.250Z"));
  create("trashed");
  // Needs no WHERE, as this is the one row so far. It puts a trashed task ahead of the others, so
  // a manual order worked out differently in the answer than in the row would show up.
  ASSERT_TRUE(db().conn().exec("UPDATE tasks SET deleted_at = updated_at").ok());

  std::vector<Task> made;
  // The ASSERT leaves only this lambda, not the test. A task that failed to be created is noticed
  // again by the count of seven below.
  auto keep = [&](Result<Task> task) {
    ASSERT_TRUE(task.ok()) << task.error();
    made.push_back(std::move(task).value());
  };
  keep(db().create_task(full));
  keep(db().create_task(bare));
  keep(db().create_task_with_subtasks(full, {" one ", "", "二"}));
  keep(db().create_task_with_subtasks(bare, {}));
  auto batch = db().create_tasks_batch({{full, {"x", "  ", "y"}}, {bare, {}}, {full, {}}});
  ASSERT_TRUE(batch.ok()) << batch.error();
  ASSERT_FALSE(batch->stopped_by.has_value());
  for (Task& task : batch->tasks) made.push_back(std::move(task));

  // Two plain creates, two with subtasks and three from the batch. Indexes 2 and 4 are the ones
  // given a blank checklist entry between two real ones, so each keeps two.
  ASSERT_EQ(made.size(), 7u);
  EXPECT_EQ(made[2].subtasks.size(), 2u);
  EXPECT_EQ(made[4].subtasks.size(), 2u);
  for (const Task& task : made) {
    auto back = db().get_task_by_id(task.id);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(json::write_text(task), json::write_text(*back));
    EXPECT_EQ(task, *back);
  }
}

// The next number is worked out from live tasks alone. With "second" (1) in the trash, "third"
// gets 1 again, so a live and a trashed task can share a number.
TEST_F(Tasks, ManualOrderSkipsTheTrash) {
  EXPECT_EQ(create("first").manual_order, 0);
  Task second = create("second");
  EXPECT_EQ(second.manual_order, 1);
  ASSERT_TRUE(db().conn()
                  .exec("UPDATE tasks SET deleted_at = '2026-03-02T00:00:00+00:00' WHERE manual_order = 1")
                  .ok());
  EXPECT_EQ(create("third").manual_order, 1);
}

TEST_F(Tasks, UpdateKeepsClearsAndSetsAsAsked) {
  CreateTaskInput in;
  in.title = "full";
  in.scheduled_date = "2026-03-02";
  in.estimated_min = 25;
  in.start_at = "2026-03-02T08:00:00Z";
  in.due_at = "2026-03-02T18:00:00Z";
  in.notes = "n";
  in.recurrence = "daily";
  auto made = db().create_task(in);
  ASSERT_TRUE(made.ok());
  const std::string id = made->id;

  // Goes through JSON because the reader has to tell an absent key from a null one. The clock
  // moves one second before each update that was read, so updated_at shows that the write took
  // place.
  auto update = [&](const std::string& body) -> Result<Task> {
    auto input = json::read_value<UpdateTaskInput>(nlohmann::json::parse(body));
    if (!input) return err("read: " + input.error());
    clock_.advance(1s);
    return db().update_task(*input);
  };

  // With nothing but the id, no field changes except updated_at, one second past the creation at
  // 09:15:00.
  auto only_id = update(R"({"id":")" + id + R"("})");
  ASSERT_TRUE(only_id.ok()) << only_id.error();
  Task expect = *made;
  expect.updated_at = "2026-03-02T09:15:01+00:00";
  EXPECT_EQ(*only_id, expect);

  // Null clears what may be empty: the estimate, the start, the due time and the notes. Title,
  // priority and scheduled date must have a value, so null leaves them as they are.
  auto nulls = update(
      R"({"id":")" + id +
      R"(","title":null,"priority":null,"estimatedMin":null,"startAt":null,"dueAt":null,"notes":null,"scheduledDate":null})");
  ASSERT_TRUE(nulls.ok()) << nulls.error();
  EXPECT_EQ(nulls->title, "full");
  EXPECT_EQ(nulls->priority, "P2");
  EXPECT_EQ(nulls->scheduled_date, "2026-03-02");
  EXPECT_EQ(nulls->recurrence, "daily");  // absent keeps
  EXPECT_FALSE(nulls->estimated_min || nulls->start_at || nulls->due_at || nulls->notes);

  // Title and priority go through the same cleaning as on creation, while a negative estimate is
  // stored as given.
  auto set = update(
      R"({"id":")" + id +
      R"(","title":" new ","priority":"p0","estimatedMin":-5,"notes":"x","scheduledDate":"2026-03-09","recurrence":"monthly"})");
  ASSERT_TRUE(set.ok()) << set.error();
  EXPECT_EQ(set->title, "new");
  EXPECT_EQ(set->priority, "P0");
  EXPECT_EQ(set->estimated_min, -5);
  EXPECT_EQ(set->notes, "x");
  EXPECT_EQ(set->scheduled_date, "2026-03-09");
  EXPECT_FALSE(set->recurrence.has_value());  // not one of the three words: cleared
  EXPECT_EQ(set->created_at, made->created_at);

  auto blank = update(R"({"id":")" + id + R"(","title":"  "})");
  ASSERT_FALSE(blank.ok());
  EXPECT_EQ(blank.error(), "任务标题不能为空");

  // The blank title is not what gets reported: the task is looked up before the new title is
  // checked.
  auto missing = update(R"({"id":"nope","title":"  "})");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "task not found (nope): query returned no rows");

  // The text reader refuses a repeated key; column 29 is the closing quote of the second "title".
  auto dup = json::read_text<UpdateTaskInput>(R"({"id":"a","title":"x","title":"y"})");
  ASSERT_FALSE(dup.ok());
  EXPECT_EQ(dup.error(), "duplicate field `title` at line 1 column 29");
  // Parsing to a value first loses the repetition: nlohmann keeps the last entry, so the reader
  // gets "y" and has nothing to refuse.
  auto second_wins =
      json::read_value<UpdateTaskInput>(nlohmann::json::parse(R"({"id":"a","title":"x","title":"y"})"));
  ASSERT_TRUE(second_wins.ok());
  EXPECT_EQ(second_wins->title, "y");
}

TEST(TaskInputs, ReadWithTheirTexts) {
  auto create = [](const char* text) {
    auto r = json::read_value<CreateTaskInput>(nlohmann::json::parse(text));
    return r.ok() ? std::string("ok") : r.error();
  };
  // Null for an optional field counts as absent. The subtasks and status keys are skipped without
  // a look at their values, so even wrong types there do no harm.
  EXPECT_EQ(create(R"({"title":"a","scheduledDate":"2026-03-02","priority":null,"subtasks":[1],"status":3})"),
            "ok");
  EXPECT_EQ(create(R"({"title":"a"})"), "missing field `scheduledDate`");
  EXPECT_EQ(create(R"({})"), "missing field `title`");
  EXPECT_EQ(create(R"({"title":null,"scheduledDate":"d"})"), "invalid type: null, expected a string");
  // Whole or not, a number written with a fraction is refused for an integer field; 25.0 is not
  // turned into 25.
  EXPECT_EQ(create(R"({"title":"a","scheduledDate":"d","estimatedMin":25.0})"),
            "invalid type: floating point `25.0`, expected i64");
  // This is the largest unsigned 64-bit number. It is an integer, so the complaint is about its
  // value and not its type: it does not fit a signed one.
  EXPECT_EQ(create(R"({"title":"a","scheduledDate":"d","estimatedMin":18446744073709551615})"),
            "invalid value: integer `18446744073709551615`, expected i64");
  EXPECT_EQ(create(R"("a")"), "invalid type: string \"a\", expected struct CreateTaskInput");
}

// The first part checks the filters, the second what reordering does to numbers, timestamps and
// the listing.
TEST_F(Tasks, ListingFiltersAndOrders) {
  Task a = create("Review ÜBER plan", "2026-03-02");
  clock_.advance(1s);
  Task b = create("write report", "2026-03-03");
  clock_.advance(1s);
  Task c = create("Über alles", "2026-03-02");
  ASSERT_TRUE(db().conn()
                  .exec("UPDATE tasks SET status = 'completed', priority = 'P0' WHERE title = 'write report'")
                  .ok());
  ASSERT_TRUE(
      db().conn()
          .exec("UPDATE tasks SET deleted_at = '2026-03-02T00:00:00+00:00' WHERE title = 'Über alles'")
          .ok());

  // A failed listing is recorded and gives an empty vector, because an ASSERT cannot be used in a
  // lambda that returns a value.
  auto list = [&](TaskFilter f) {
    auto r = db().list_tasks_filtered(f);
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? titles(*r) : std::vector<std::string>{};
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(list({}), (V{"Review ÜBER plan", "write report"}));
  // Filter values are trimmed, and one that is blank after that counts as no filter. Status and
  // priority are then matched without regard to case.
  EXPECT_EQ(list({.date = "2026-03-02 "}), (V{"Review ÜBER plan"}));
  EXPECT_EQ(list({.date = "  "}), list({}));
  EXPECT_EQ(list({.status = " COMPLETED "}), (V{"write report"}));
  EXPECT_EQ(list({.priority = "p0"}), (V{"write report"}));
  EXPECT_EQ(list({.query = "über"}), (V{"Review ÜBER plan"}));
  EXPECT_EQ(list({.query = "REPORT"}), (V{"write report"}));
  // The same query finds the trashed title once deleted rows are included, which shows that above
  // it was left out for being in the trash.
  EXPECT_EQ(list({.query = "über", .include_deleted = true}), (V{"Review ÜBER plan", "Über alles"}));

  // A filtered listing has to bring the checklist of each task it returns, not just the task row.
  ASSERT_TRUE(db().add_subtask(b.id, "second").ok());
  auto listed = db().list_tasks_filtered({.status = "completed"});
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->at(0).subtasks.size(), 1u);

  // Reorder as third, first, second; an unlisted task keeps its number.
  Task d = create("d");
  clock_.advance(5s);
  // A task's new number is its position in this list. The trashed task is numbered like the
  // others, and an id with no task behind it is passed over without an error.
  ASSERT_TRUE(db().reorder_tasks({c.id, a.id, b.id, "missing"}).ok());
  auto order = [&](const Task& t) { return db().get_task_by_id(t.id)->manual_order; };
  EXPECT_EQ(order(c), 0);
  EXPECT_EQ(order(a), 1);
  EXPECT_EQ(order(b), 2);
  // "d" was created with 2, because the trashed task's 2 did not count, and keeps it. It now ties
  // with "write report", which is listed first below because it was created earlier.
  EXPECT_EQ(order(d), 2);
  // One, one and five seconds have passed since 09:15:00. Reordering counts as a change to the
  // task and renews its timestamp.
  EXPECT_EQ(db().get_task_by_id(a.id)->updated_at, "2026-03-02T09:15:07+00:00");
  EXPECT_EQ(list({.include_deleted = true}), (V{"Über alles", "Review ÜBER plan", "write report", "d"}));
  EXPECT_TRUE(db().reorder_tasks({}).ok());
}

// Rows equal in every sort key keep the order they were stored in: tasks with one manual order and
// one creation instant, checklist items with one sort order and one creation instant.
TEST_F(Tasks, ListingBreaksTiesByStoredOrder) {
  // The clock is not moved in this loop, so all the rows share one creation instant.
  for (const char* title : {"first", "second", "third"}) {
    CreateTaskInput input;
    input.title = title;
    input.scheduled_date = "2026-03-02";
    ASSERT_TRUE(db().create_task_with_subtasks(input, {"a", "b", "c"}).ok());
  }
  // With the manual orders and the sort orders made equal as well, no sort key is left to tell the
  // rows apart.
  ASSERT_TRUE(db().conn().exec("UPDATE tasks SET manual_order = 3").ok());
  ASSERT_TRUE(db().conn().exec("UPDATE subtasks SET sort_order = 1").ok());
  // A day's listing finds the checklists through its tasks, the unfiltered one reads them all.
  for (const TaskFilter& filter : {TaskFilter{.date = "2026-03-02"}, TaskFilter{}}) {
    auto listed = db().list_tasks_filtered(filter);
    ASSERT_TRUE(listed.ok()) << listed.error();
    EXPECT_EQ(titles(*listed), (std::vector<std::string>{"first", "second", "third"}));
    for (const Task& task : *listed) {
      std::vector<std::string> items;
      for (const Subtask& sub : task.subtasks) items.push_back(sub.title);
      EXPECT_EQ(items, (std::vector<std::string>{"a", "b", "c"})) << task.title;
    }
  }
}

// The listing reads only the rows its filter selects. Every combination of filter values must
// give what reading the whole table and keeping the matches gives, in the same order.
// The list as the local API (sorted keys) and the pages (declared order) get it: straight from
// the listing, and from Task records.
std::string records_text(const std::vector<Task>& tasks, json::KeyOrder order = json::KeyOrder::Sorted) {
  json::JsonWriter w(json::Layout::Compact, 0, order);
  json::write_value(w, tasks);
  return std::move(w).take();
}

// Serves the tests that set a listing's own JSON against the JSON of task records. Both must agree
// byte for byte, or callers would see different text depending on the route.
class Listing : public testing::StoreTest {
 protected:
  // Writes from what list_tasks() returns without building Task records. On failure it gives an
  // empty string, which cannot be mistaken for an empty list, since that is written as "[]".
  std::string listing_text(const TaskFilter& f, json::KeyOrder order = json::KeyOrder::Sorted) {
    auto listing = db().list_tasks(f);
    EXPECT_TRUE(listing.ok()) << listing.error();
    if (!listing) return {};
    json::JsonWriter w(json::Layout::Compact, 0, order);
    listing->write(w);
    return std::move(w).take();
  }
};

TEST_F(Listing, EveryColumnIsWrittenAsTheTaskRecordWritesIt) {
  // Holds quotes, a control character and a byte that is not valid UTF-8, so both writers must
  // escape and repair text alike. The space after \x01 is needed: a hex escape goes on for as long
  // as hex digits follow.
  Task full = create("say \"hi\"\n\tthen ✓ \x01 and \xff", "2026-03-02");
  ASSERT_TRUE(db().add_subtask(full.id, "step \"one\"\r").ok());
  ASSERT_TRUE(db().add_subtask(full.id, "Ω two").ok());
  // Fills the columns that create() leaves empty, with awkward values among them: a newline and a
  // backslash in the notes, a negative process id and the largest 64-bit booked time.
  auto stmt = db::Statement::prepare(
      db().conn(),
      "UPDATE tasks SET estimated_min = 25, start_at = '09:00', due_at = '2026-03-02T18:00:00+01:00', "
      "notes = 'line\none\\', recurrence = 'weekly', is_focused = 1, focus_started_at = "
      "'2026-03-02T08:00:00Z', "
      "focus_state = 'needs_attention', attention_message = 'look «here»', source_app = 'Term', "
      "source_bundle_id = 'org.term', source_window_title = 'build — 1', source_pid = -4321, "
      "source_cwd = '/home/u/проект', actual_sec = 9223372036854775807, completed_at = "
      "'2026-03-02T19:00:00Z', "
      "deleted_at = '2026-03-03T00:00:00Z' WHERE id = ?1");
  ASSERT_TRUE(stmt.ok());
  stmt->bind_all(full.id);
  ASSERT_TRUE(db::run(*stmt).ok());
  create("bare", "2026-03-02");

  // The filled task has a deleted_at, so the first pass sees just "bare" with its nulls and the
  // second sees both tasks.
  for (bool include_deleted : {false, true}) {
    TaskFilter f{.date = "2026-03-02", .include_deleted = include_deleted};
    auto listed = db().list_tasks_filtered(f);
    ASSERT_TRUE(listed.ok()) << listed.error();
    ASSERT_EQ(listed->size(), include_deleted ? 2u : 1u);
    // Both key orders are tried, since a listing that writes its columns itself has to get each of
    // them right.
    for (json::KeyOrder order : {json::KeyOrder::Sorted, json::KeyOrder::Declared})
      EXPECT_EQ(listing_text(f, order), records_text(*listed, order));
  }
  EXPECT_EQ(listing_text({.date = "2000-01-01"}), "[]");
}

TEST_F(Listing, ByQueryMatchesReadingTheWholeTable) {
  struct Row {
    const char* title;
    const char* date;
    const char* status;
    const char* priority;
    bool trashed;
    int subtasks;
  };
  // Status and priority are stored in mixed case on purpose. One date is stored with a trailing
  // space: filters are trimmed but stored dates are compared exactly, so no date filter here
  // selects that row.
  const std::vector<Row> rows = {
      {"Review ÜBER plan", "2026-03-02", "pending", "P1", false, 2},
      {"write report", "2026-03-02", "Completed", "p0", false, 0},
      {"Über alles", "2026-03-02", "pending", "P2", true, 1},
      {"ΟΔΟΣ report", "2026-03-03", "completed", "P1", false, 1},
      {"padded date", "2026-03-02 ", "pending", "P3", false, 0},
      {"later", "2026-03-03", "PENDING", "P2", false, 3},
      {"old report", "2025-12-31", "completed", "P0", true, 0},
  };
  // Rows are created normally and then overwritten by SQL, which puts in the odd spellings as they
  // stand. The clock moves after each one, so creation instants differ and can settle equal manual
  // orders.
  for (const Row& r : rows) {
    Task t = create(r.title, "2026-03-02");
    for (int i = 0; i < r.subtasks; ++i) ASSERT_TRUE(db().add_subtask(t.id, "s" + std::to_string(i)).ok());
    auto stmt = db::Statement::prepare(
        db().conn(),
        "UPDATE tasks SET scheduled_date = ?1, status = ?2, priority = ?3, deleted_at = ?4 WHERE id = ?5");
    ASSERT_TRUE(stmt.ok());
    stmt->bind_all(r.date, r.status, r.priority,
                   r.trashed ? std::optional<std::string>("2026-03-02T00:00:00+00:00") : std::nullopt, t.id);
    ASSERT_TRUE(db::run(*stmt).ok());
    clock_.advance(1s);
  }
  // Equal manual orders fall back to the creation instant.
  ASSERT_TRUE(
      db().conn().exec("UPDATE tasks SET manual_order = 7 WHERE title IN ('later', 'write report')").ok());

  // The whole table in the store's order, then the filter kept in memory.
  auto whole_table_then_filter = [&](const TaskFilter& f) {
    // Trims by Unicode white space and turns a blank value into no filter, the rule the store's
    // own filters are expected to follow.
    auto active = [](const std::optional<std::string>& v) -> std::optional<std::string> {
      if (!v || trim_unicode(*v).empty()) return std::nullopt;
      return std::string(trim_unicode(*v));
    };
    auto date = active(f.date), status = active(f.status), priority = active(f.priority),
         query = active(f.query);
    // SQL does no more here than leave out the trash and sort. The other filters run in C++ on
    // full records, so a mistake in the store's filtering cannot be repeated in the expected list.
    auto ids =
        db::Statement::prepare(db().conn(), std::string("SELECT id FROM tasks") +
                                                (f.include_deleted ? "" : " WHERE deleted_at IS NULL") +
                                                " ORDER BY manual_order, created_at");
    std::vector<Task> out;
    // If the statement could not be prepared the loop does not run, and the empty result then
    // fails the comparison wherever the store does find rows.
    while (ids.ok() && ids->step() == db::StepResult::Row) {
      Task t = db().get_task_by_id(*ids->text(0)).value();
      if (date && t.scheduled_date != *date) continue;
      if (status && !equals_ascii_ignore_case(t.status, *status)) continue;
      if (priority && !equals_ascii_ignore_case(t.priority, *priority)) continue;
      // Both sides are lowercased, so "über" finds "Review ÜBER plan"; the query may stand
      // anywhere in the title.
      if (query && unicode_lower(t.title).find(unicode_lower(*query)) == std::string::npos) continue;
      out.push_back(std::move(t));
    }
    return out;
  };

  using Text = std::optional<std::string>;
  // Absent, blank, padded and unmatched values are all included. Seven dates, six statuses, five
  // priorities and six queries, each with and without the trash, make 2520 combinations.
  const std::vector<Text> dates = {std::nullopt,    "",           "  ",        "2026-03-02",
                                   " 2026-03-02\t", "2026-03-03", "2027-01-01"};
  const std::vector<Text> statuses = {std::nullopt, " ", "pending", " COMPLETED ", "Completed", "done"};
  const std::vector<Text> priorities = {std::nullopt, "", "p1", "P0 ", "P9"};
  const std::vector<Text> queries = {std::nullopt, " ", "über", "REPORT", "οδος", "nothing"};
  int non_empty = 0;
  for (const Text& date : dates) {
    for (const Text& status : statuses) {
      for (const Text& priority : priorities) {
        for (const Text& query : queries) {
          for (bool include_deleted : {false, true}) {
            TaskFilter f{date, status, priority, query, include_deleted};
            auto listed = db().list_tasks_filtered(f);
            ASSERT_TRUE(listed.ok()) << listed.error();
            std::vector<Task> expected = whole_table_then_filter(f);
            // Compares whole records in order, checklists included. It stops at the first
            // difference and prints the filter, as one mistake could otherwise fail hundreds of
            // combinations.
            ASSERT_EQ(*listed, expected)
                << date.value_or("-") << "|" << status.value_or("-") << "|" << priority.value_or("-") << "|"
                << query.value_or("-") << "|" << include_deleted;
            EXPECT_EQ(listing_text(f), records_text(expected));
            non_empty += expected.empty() ? 0 : 1;
          }
        }
      }
    }
  }
  // Two empty lists are equal too, so this keeps the comparison from passing on nothing but empty
  // results.
  EXPECT_GT(non_empty, 200);  // the fixture selects something for most combinations
}

TEST_F(Tasks, SubtasksAddOrderDeleteAndReorder) {
  Task t = create("owner");
  // The blank title is reported although the task does not exist either: the title is checked
  // before the task is looked up, the reverse of update_task().
  auto blank = db().add_subtask("missing-task", "  ");
  ASSERT_FALSE(blank.ok());
  EXPECT_EQ(blank.error(), "子任务标题不能为空");
  auto missing = db().add_subtask("missing-task", "x");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "task not found (missing-task): query returned no rows");

  auto s0 = db().add_subtask(t.id, " first ");
  ASSERT_TRUE(s0.ok()) << s0.error();
  EXPECT_EQ(s0->title, "first");
  EXPECT_EQ(s0->sort_order, 0);
  // Leaves a gap in the numbering. The next item gets 6, one past the highest, where counting the
  // items would have given 1.
  ASSERT_TRUE(db().conn().exec("UPDATE subtasks SET sort_order = 5").ok());
  auto s6 = db().add_subtask(t.id, "next");
  ASSERT_TRUE(s6.ok());
  EXPECT_EQ(s6->sort_order, 6);
  EXPECT_EQ(db().get_task_by_id(t.id)->updated_at, t.updated_at);  // the task row is untouched

  Task other = create("other");
  auto foreign = db().add_subtask(other.id, "foreign");
  ASSERT_TRUE(foreign.ok());
  // The third id belongs to another task. Reordering is limited to the checklist of the task
  // named, so that item keeps 0 instead of taking position 2.
  ASSERT_TRUE(db().reorder_subtasks(t.id, {s6->id, s0->id, foreign->id}).ok());
  auto read = db().get_task_by_id(t.id);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->subtasks[0].id, s6->id);
  EXPECT_EQ(read->subtasks[1].sort_order, 1);
  EXPECT_EQ(db().get_task_by_id(other.id)->subtasks[0].sort_order, 0);
  // The unfiltered listing reads the whole subtasks table and orders each checklist the same.
  auto listed = db().list_tasks_filtered({});
  ASSERT_TRUE(listed.ok()) << listed.error();
  // Compares the two ways of loading checklists, by single task and for the whole table, right
  // after a reorder has reversed one of them.
  for (const Task& task : *listed) EXPECT_EQ(task.subtasks, db().get_task_by_id(task.id)->subtasks);

  // Equal sort orders read back by creation instant.
  clock_.advance(1s);
  // Created one second after "foreign". Once both have sort order 0, that second is what decides
  // their order.
  auto later = db().add_subtask(other.id, "later");
  ASSERT_TRUE(
      db().conn().exec("UPDATE subtasks SET sort_order = 0 WHERE title IN ('foreign', 'later')").ok());
  auto both = db().get_task_by_id(other.id);
  EXPECT_EQ(both->subtasks[0].title, "foreign");
  EXPECT_EQ(both->subtasks[1].title, "later");

  auto toggled = db().toggle_subtask(s0->id);
  ASSERT_TRUE(toggled.ok()) << toggled.error();
  EXPECT_TRUE(toggled->completed);
  // Toggling has to return the changed item, so an unknown id is an error. Deleting an unknown id,
  // further down, succeeds and changes nothing.
  auto none = db().toggle_subtask("nope");
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "subtask not found: query returned no rows");

  ASSERT_TRUE(db().delete_subtask(s0->id).ok());
  ASSERT_TRUE(db().delete_subtask("nope").ok());
  // "next" is the item left; neither of the two deletes touched it.
  EXPECT_EQ(db().get_task_by_id(t.id)->subtasks.size(), 1u);
}

}  // namespace
}  // namespace qm
