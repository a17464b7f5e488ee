/*
 * Exports a whole store as JSON and imports such files, checking the text, its order and the
 * effect on stored rows and settings. Export tests fill a store through add_task, set further
 * columns with raw SQL, then parse the exported text or import it into a fresh or the same
 * database. Import tests mostly assemble files with file_with and task_json, which allows one
 * member at a time to be made unusual or invalid. After a refused import the database is read
 * again, because a file must apply as a whole or not at all.
 */
#include "db/export_payload.h"
#include "db/settings.h"
#include "store_fixture.h"
#include "support/json_record.h"

#include <string>
#include <vector>

namespace qm {
namespace {

class ExportImportTest : public testing::StoreTest {
 protected:
  // Takes the database as a parameter so that it is not tied to the fixture's own store. The
  // returned id comes from the store, and tests need it to address the row in later SQL.
  std::string add_task(Database& on, const std::string& title, const std::string& date,
                       const std::vector<std::string>& subtasks = {}) {
    CreateTaskInput input;
    input.title = title;
    input.scheduled_date = date;
    Result<Task> task = on.create_task_with_subtasks(input, subtasks);
    if (!task) ADD_FAILURE() << task.error();
    return task->id;
  }

  // A store with the kinds of rows an export must carry.
  void seed(Database& on) {
    const std::string a = add_task(on, "写周报", "2026-03-06", {"草稿", "发送"});
    const std::string b = add_task(on, "done", "2026-03-05");
    add_task(on, "later", "2026-03-09");
    // The notes hold a real line break and double quotes, so the round trip also covers JSON
    // escaping.
    exec(on,
         "UPDATE tasks SET priority = 'P0', estimated_min = 45, notes = 'line\nbreak \"q\"', "
         "recurrence = 'weekly', source_app = 'Term', source_pid = 77, focus_state = 'waiting', "
         "attention_message = 'ok?', actual_sec = 90 WHERE id = ?1",
         a);
    exec(on,
         "UPDATE tasks SET status = 'completed', completed_at = '2026-03-05T10:00:00+00:00' WHERE id = ?1",
         b);
    exec(on, "UPDATE subtasks SET completed = 1 WHERE title = '草稿'");
  }

  Result<std::uint64_t> import_text(const std::string& text) { return db().import_json(text); }

  // The "?" keeps a query without a value from passing as a number. Trashed tasks are counted as
  // well.
  std::string task_count() { return scalar(db(), "SELECT COUNT(*) FROM tasks").value_or("?"); }
};

TEST_F(ExportImportTest, ExportThenImportIntoAFreshDatabaseGivesTheSameRows) {
  seed(db());
  Settings settings;
  settings.language = "en";
  settings.panel_x = 12;
  // As long as a generated token, so the length check further down cannot tell the two apart and
  // the values have to be compared as well.
  settings.ai_api_token = "0123456789abcdef0123456789abcdef";
  ASSERT_TRUE(db().save_settings(settings).ok());

  Result<std::string> exported = db().export_json();
  ASSERT_TRUE(exported.ok()) << exported.error();

  Database fresh = open_at(tmp_.path() / "other");
  Result<std::uint64_t> count = fresh.import_json(*exported);
  ASSERT_TRUE(count.ok()) << count.error();
  // The result counts tasks, not checklist items.
  EXPECT_EQ(*count, 3u);
  const std::vector<std::string> rows = testing::dump_rows(db().db_path());
  // seed makes three tasks and two checklist items, which accounts for the five rows.
  EXPECT_EQ(rows.size(), 5u);
  EXPECT_EQ(testing::dump_rows(fresh.db_path()), rows);

  Result<Settings> imported = fresh.get_settings();
  ASSERT_TRUE(imported.ok()) << imported.error();
  EXPECT_EQ(imported->language, "en");
  EXPECT_EQ(imported->panel_x, 12);
  // The file carried no token, and the fresh store had none: it made its own.
  EXPECT_EQ(imported->ai_api_token.size(), 32u);
  EXPECT_NE(imported->ai_api_token, settings.ai_api_token);

  // Back into the same store: nothing changes, the token included.
  Result<std::uint64_t> again = db().import_json(*exported);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(testing::dump_rows(db().db_path()), rows);
  // The exported token is blank, and a blank token leaves the stored one in place.
  EXPECT_EQ(db().get_settings()->ai_api_token, settings.ai_api_token);
}

TEST_F(ExportImportTest, ExportIsIndentedWithABlankTokenAndLeavesTheTrashOut) {
  Result<std::string> empty = db().export_json();
  ASSERT_TRUE(empty.ok()) << empty.error();
  // Forty characters reach exactly to the dash after the year.
  EXPECT_EQ(empty->substr(0, 40), "{\n  \"version\": 1,\n  \"exportedAt\": \"2026-");
  // The full instant is expected, so this test relies on the fixture's clock standing at 07:00
  // UTC.
  EXPECT_NE(empty->find(
                "\"exportedAt\": \"2026-03-06T07:00:00+00:00\",\n  \"settings\": {\n    \"opacity\": 0.92,"),
            std::string::npos)
      << *empty;
  // An empty list stays on one line even in the indented layout.
  EXPECT_TRUE(empty->ends_with("\n  },\n  \"tasks\": []\n}")) << *empty;

  // Gives the store a real token first; otherwise a blank one in the export would prove nothing.
  ASSERT_TRUE(db().ensure_ai_api_token().ok());
  const std::string kept = add_task(db(), "kept", "2026-03-01", {"s"});
  const std::string trashed = add_task(db(), "trashed", "2026-03-02");
  exec(db(), "UPDATE tasks SET deleted_at = '2026-03-06T06:00:00+00:00' WHERE id = ?1", trashed);
  add_task(db(), "newest day first", "2026-03-03");
  Result<std::string> exported = db().export_json();
  ASSERT_TRUE(exported.ok()) << exported.error();
  EXPECT_NE(exported->find("\n    \"aiApiToken\": \"\",\n"), std::string::npos);
  EXPECT_EQ(exported->find("trashed"), std::string::npos);
  // Tasks of a later scheduled date come first, so 2026-03-03 precedes 2026-03-01 although it was
  // added last.
  EXPECT_LT(exported->find("newest day first"), exported->find("\"kept\""));
  EXPECT_NE(exported->find("\n      \"subtasks\": [\n        {\n          \"id\": \""), std::string::npos)
      << *exported;

  Result<ExportPayload> payload = json::read_text<ExportPayload>(*exported);
  ASSERT_TRUE(payload.ok()) << payload.error();
  // Written as it is read, the document is still the record's own text.
  EXPECT_EQ(json::write_text(*payload, json::Layout::Indented), *exported);
  ASSERT_EQ(payload->tasks.size(), 2u);
  EXPECT_EQ(payload->tasks[1].id, kept);
  EXPECT_EQ(payload->tasks[1].subtasks.size(), 1u);
}

TEST_F(ExportImportTest, ExportListsEachChecklistInItsOrderWhateverTheStoredOrder) {
  const std::string a = add_task(db(), "a", "2026-03-01");
  const std::string b = add_task(db(), "b", "2026-03-02");
  const std::string trashed = add_task(db(), "trashed", "2026-03-03");
  // Not a timestamp, yet enough: a task counts as trashed as soon as the column is not null.
  exec(db(), "UPDATE tasks SET deleted_at = 'yesterday' WHERE id = ?1", trashed);
  // Stored interleaved; equal sort orders fall back to the creation instant (compared as bytes),
  // and rows equal in both keep the order in which they were stored.
  struct Row {
    const char* id;
    // A reference to one of the id strings above, which therefore have to outlive the table.
    const std::string& task;
    int sort_order;
    const char* created_at;
  };
  // For task a, sort order -1 comes first despite its late "z". Among the four rows with order 2,
  // the 2025 instant leads, the two equal ones follow as stored, and "é" is last because its first
  // byte, 0xC3, is above the ASCII digits. Row "x" belongs to the trashed task and must vanish
  // without shifting its neighbours.
  const Row rows[] = {
      {"a-tie-1", a, 2, "2026-01-01T00:00:00+00:00"},
      {"b-tie-1", b, 0, "t"},
      {"a-first", a, -1, "z"},
      {"x", trashed, 0, "t"},
      {"a-tie-2", a, 2, "2026-01-01T00:00:00+00:00"},
      {"a-earlier", a, 2, "2025-12-31T00:00:00+00:00"},
      {"b-tie-2", b, 0, "t"},
      {"a-later", a, 2, "é"},
  };
  for (const Row& row : rows) {
    // The table's texts contain no single quote, so they can be joined into the statement; the
    // task id is bound.
    exec(db(),
         "INSERT INTO subtasks (id, task_id, title, completed, sort_order, created_at) VALUES ('" +
             std::string(row.id) + "', ?1, 'x', 0, " + std::to_string(row.sort_order) + ", '" +
             row.created_at + "')",
         row.task);
  }

  Result<std::string> exported = db().export_json();
  ASSERT_TRUE(exported.ok()) << exported.error();
  Result<ExportPayload> payload = json::read_text<ExportPayload>(*exported);
  ASSERT_TRUE(payload.ok()) << payload.error();
  ASSERT_EQ(payload->tasks.size(), 2u);
  // Pairs each item with the task id it carries, so an item listed under the wrong task shows up
  // too.
  const auto ids = [](const Task& task) {
    std::vector<std::string> out;
    for (const Subtask& s : task.subtasks) out.push_back(s.id + "@" + s.task_id);
    return out;
  };
  const std::vector<std::string> want_b = {"b-tie-1@" + b, "b-tie-2@" + b};
  const std::vector<std::string> want_a = {"a-first@" + a, "a-earlier@" + a, "a-tie-1@" + a, "a-tie-2@" + a,
                                           "a-later@" + a};
  // Task b comes first because its date is later.
  EXPECT_EQ(ids(payload->tasks[0]), want_b);
  EXPECT_EQ(ids(payload->tasks[1]), want_a);
  // The same order as a task read on its own.
  EXPECT_EQ(payload->tasks[1].subtasks, db().get_task_by_id(a)->subtasks);
}

TEST_F(ExportImportTest, EachRowIsWrittenAsTheTaskRecordWritesTheStoredTask) {
  seed(db());
  // Every column holding a value, texts that need escapes and a byte that is not UTF-8.
  const std::string full = add_task(db(), "tab\there \x01 \xff", "2026-03-07", {"a\"b", "c\\d"});
  // Values chosen for their edges: 0 and an empty text must not turn into absent values, -3 and -1
  // must keep their signs, and 9000000000 does not fit in 32 bits.
  exec(db(),
       "UPDATE tasks SET estimated_min = 0, start_at = 's', due_at = 'd', notes = '', is_focused = 1, "
       "focus_started_at = 'f', source_app = 'A', source_bundle_id = 'B', source_window_title = 'W', "
       "source_pid = -3, source_cwd = '/c', actual_sec = 9000000000, manual_order = -1, completed_at = 'x', "
       "recurrence = 'daily' WHERE id = ?1",
       full);
  Result<std::string> exported = db().export_json();
  ASSERT_TRUE(exported.ok()) << exported.error();
  Result<ExportPayload> payload = json::read_text<ExportPayload>(*exported);
  ASSERT_TRUE(payload.ok()) << payload.error();
  // Parsing and writing again must give identical text, so member order, escapes and indentation
  // all match the record's own writer.
  EXPECT_EQ(json::write_text(*payload, json::Layout::Indented), *exported);
  ASSERT_EQ(payload->tasks.size(), 4u);
  for (Task& task : payload->tasks) {
    // Compares against the task read on its own, so export and single read cannot drift apart in a
    // field unnoticed.
    Result<Task> stored = db().get_task_by_id(task.id);
    ASSERT_TRUE(stored.ok()) << stored.error();
    // Invalid UTF-8 goes out as U+FFFD, as every JSON text of the store writes it.
    if (task.id == full) stored->title = "tab\there \x01 \xEF\xBF\xBD";
    EXPECT_EQ(task, *stored);
  }
}

TEST_F(ExportImportTest, AnUnreadableRowFailsTheExportAtItsFirstUnreadableColumn) {
  const std::string id = add_task(db(), "t", "2026-03-01", {"s"});
  struct Case {
    const char* sql;
    const char* error;
  };
  // The first case spoils two columns, and the error names status, which is read before
  // recurrence. SQLite keeps text it cannot convert even in a numeric column, so 'many' and
  // 'first' are stored and fail at reading. Column indexes count from 0.
  const Case cases[] = {
      {"UPDATE tasks SET status = x'00', recurrence = x'01' WHERE id = ?1",
       "read export row: invalid column type Blob at index: 8, name: status"},
      {"UPDATE tasks SET actual_sec = 'many' WHERE id = ?1",
       "read export row: invalid column type Text at index: 18, name: actual_sec"},
      {"UPDATE subtasks SET sort_order = 'first' WHERE task_id = ?1",
       "read subtask: invalid column type Text at index: 4, name: sort_order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    // The cases share one row, so earlier damage has to be undone; a bad status at index 8 would
    // otherwise hide the bad actual_sec at index 18.
    exec(db(), "UPDATE tasks SET status = 'pending', recurrence = NULL, actual_sec = 0 WHERE id = ?1", id);
    exec(db(), "UPDATE subtasks SET sort_order = 0 WHERE task_id = ?1", id);
    exec(db(), c.sql, id);
    Result<std::string> exported = db().export_json();
    ASSERT_FALSE(exported.ok());
    EXPECT_EQ(exported.error(), c.error);
  }
}

// A file of one task, the given JSON object members replacing the defaults' values.
std::string file_with(const std::vector<std::string>& task_objects, const std::string& settings_extra = "") {
  // settings_extra is inserted just before the closing brace of the settings, so a non-empty one
  // has to start with a comma. Commas between tasks are added here.
  std::string text = R"({"version":1,"exportedAt":"x","settings":{"opacity":0.5,"dailyCapacityMin":480,)"
                     R"("rolloverHour":4,"sortMode":"smart","showCapsuleTimer":false,"soundEnabled":true,)"
                     R"("autostartEnabled":false,"windowMode":"panel")" +
                     settings_extra + R"(},"tasks":[)";
  for (std::size_t i = 0; i < task_objects.size(); ++i) text += (i ? "," : "") + task_objects[i];
  return text + "]}";
}

// Builds one task object, with extra appended as its last members and the comma supplied here.
// Nothing is escaped, so id and title must already be valid inside a JSON string.
std::string task_json(const std::string& id, const std::string& title, const std::string& extra = "",
                      const std::string& subtasks = "[]") {
  return R"({"id":")" + id + R"(","title":")" + title +
         R"(","priority":"P2","scheduledDate":"2026-03-06","status":"pending","isFocused":false,)"
         R"("actualSec":0,"manualOrder":0,"createdAt":"c","updatedAt":"u","subtasks":)" +
         subtasks + (extra.empty() ? "" : "," + extra) + "}";
}

TEST_F(ExportImportTest, ABlankIdOrTitleOrAFarInstantRollsBackTheWholeFile) {
  // Stores settings beforehand, so that there is a text to compare after each refusal.
  ASSERT_TRUE(db().save_settings(Settings{}).ok());
  const std::string before_settings = *stored_settings_text();
  const std::string blank = "导入失败：备份中存在空 ID 或空标题的任务";
  const std::pair<std::string, std::string> refusals[] = {
      {task_json("t3", " \u3000 "), blank},
      {task_json("  ", "title"), blank},
      {task_json("t3", "far", R"("dueAt":"9999-12-31T00:00:00Z")"),
       "invalid dueAt: input is out of range (years 1678 to 2261)"},
      {task_json("t3", "far", R"("startAt":"1600-01-01T00:00:00+08:00")"),
       "invalid startAt: input is out of range (years 1678 to 2261)"},
  };
  for (const auto& [bad, refusal] : refusals) {
    // The bad task comes third, after two good ones and a changed language, so an empty table and
    // unchanged settings show that nothing ahead of it was kept.
    Result<std::uint64_t> result =
        import_text(file_with({task_json("t1", "one"), task_json("t2", "two"), bad}, R"(,"language":"en")"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), refusal);
    EXPECT_EQ(task_count(), "0");
    EXPECT_EQ(stored_settings_text(), before_settings);
  }
}

TEST_F(ExportImportTest, AMalformedFileChangesNothing) {
  add_task(db(), "mine", "2026-03-06");
  struct Case {
    std::string text;
    std::string error;
  };
  // A missing field is reported at the closing brace of its object:
  // {"exportedAt":"x","settings":{} is 31 characters long. That file lacks version too, but the
  // settings object ends first, so opacity is named. An empty error means that just the prefix is
  // checked.
  const std::vector<Case> cases = {
      {"not json", "无效的备份 JSON: expected ident at line 1 column 2"},
      {R"({"exportedAt":"x","settings":{},"tasks":[]})",
       "无效的备份 JSON: missing field `opacity` at line 1 column 31"},
      {R"({"version":-1})", "无效的备份 JSON: invalid value: integer `-1`, expected u32 at line 1 column 13"},
      {R"({"exportedAt":"x","tasks":[],"settings":{"opacity":1,"dailyCapacityMin":1,"rolloverHour":1,"sortMode":"",)"
       R"("showCapsuleTimer":true,"soundEnabled":true,"autostartEnabled":true,"windowMode":""}})",
       "无效的备份 JSON: missing field `version` at line 1 column 190"},
      {file_with({task_json("t1", "one", R"("actualSec":1.5)")}), ""},
      // A refused task before a fault further on: the file's fault is the answer.
      {file_with({task_json("  ", "blank id"), task_json("t2", "two", R"("manualOrder":"x")")}), ""},
  };
  for (const Case& c : cases) {
    Result<std::uint64_t> result = import_text(c.text);
    ASSERT_FALSE(result.ok()) << c.text;
    if (!c.error.empty()) {
      EXPECT_EQ(result.error(), c.error) << c.text;
    }
    EXPECT_TRUE(result.error().starts_with("无效的备份 JSON: ")) << result.error();
    EXPECT_EQ(task_count(), "1");
    // No settings were saved before, so the count also shows that a failed import writes no
    // defaults.
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM settings"), "0");
  }
}

TEST_F(ExportImportTest, ForeignKeyChecksAreBackOnHoweverAnImportEnds) {
  const std::string subtask =
      R"([{"id":"s","taskId":"t","title":"s","completed":false,"sortOrder":0,"createdAt":"c"}])";
  // Three ways to end: a successful import, one refused for a blank title, and a text that breaks
  // off while being parsed.
  for (const std::string& text : {file_with({task_json("t", "t", "", subtask)}),
                                  file_with({task_json("u", "u"), task_json("v", " ")}), std::string("{")}) {
    (void)import_text(text);
    // SQLite keeps this switch per connection, so leaving it off would silently disable cascading
    // deletes for later work on the same connection.
    EXPECT_EQ(scalar(db(), "PRAGMA foreign_keys"), "1") << text;
  }
  // And they act: a task's checklist goes with it.
  exec(db(), "DELETE FROM tasks WHERE id = 't'");
  // Task t is still there from the first file, since the two failed imports changed nothing, and
  // its item must go with it.
  EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM subtasks"), "0");
}

// Status, focus state and recurrence are trimmed and lowercased. Unknown words become "pending",
// "focusing" and null respectively. Priority ignores case but is not trimmed, so " P1" falls back
// to P2. Dates that cannot be parsed are stored as they stand, unlike those that parse but are out
// of range.
TEST_F(ExportImportTest, ImportNormalisesWordsAndBindsTheRestAsRead) {
  struct Case {
    std::string extra;
    std::string column;
    // Without a value, the column is expected to be SQL NULL.
    std::optional<std::string> stored;
  };
  const std::vector<Case> cases = {
      {R"("status":" Completed ")", "status", "completed"},
      {R"("status":"ABANDONED")", "status", "abandoned"},
      {R"("status":"")", "status", "pending"},
      {R"("status":"done")", "status", "pending"},
      {R"("focusState":" Waiting")", "focus_state", "waiting"},
      {R"("focusState":"NEEDS_ATTENTION")", "focus_state", "needs_attention"},
      {R"("focusState":"alert")", "focus_state", "focusing"},
      {R"("priority":"p1")", "priority", "P1"},
      {R"("priority":" P1")", "priority", "P2"},
      {R"("recurrence":" Weekly ")", "recurrence", "weekly"},
      {R"("recurrence":"monthly")", "recurrence", std::nullopt},
      {R"("scheduledDate":"not a date")", "scheduled_date", "not a date"},
      {R"("dueAt":"whenever")", "due_at", "whenever"},
  };
  // The cases reuse the id 't', so each import after the first overwrites the row of the case
  // before.
  for (const Case& c : cases) {
    // A key given twice is refused, so a case drops the default member it sets.
    std::string task = task_json("t", " spaced title ", c.extra);
    // 19 is the length of "status":"pending", with its quotes and trailing comma; leaving the
    // comma behind would break the JSON. The 16 and 29 below are counted the same way.
    if (c.extra.starts_with(R"("status")")) task.replace(task.find(R"("status":"pending",)"), 19, "");
    if (c.extra.starts_with(R"("priority")")) task.replace(task.find(R"("priority":"P2",)"), 16, "");
    if (c.extra.starts_with(R"("scheduledDate")"))
      task.replace(task.find(R"("scheduledDate":"2026-03-06",)"), 29, "");
    Result<std::uint64_t> result = import_text(file_with({task}));
    ASSERT_TRUE(result.ok()) << c.extra << ": " << result.error();
    EXPECT_EQ(scalar(db(), "SELECT " + c.column + " FROM tasks WHERE id = 't'"), c.stored) << c.extra;
    // Trimming serves the blank check alone; the title keeps its outer spaces when stored.
    EXPECT_EQ(scalar(db(), "SELECT title FROM tasks WHERE id = 't'"), " spaced title ");
  }
}

TEST_F(ExportImportTest, SubtasksOfAFileTaskReplaceTheStoredOnes) {
  const std::string a = add_task(db(), "a", "2026-03-06", {"old 1", "old 2"});
  const std::string b = add_task(db(), "b", "2026-03-06", {"moves"});
  // The id of an item stored under b, which the file lists under a.
  const std::string moving = *scalar(db(), "SELECT id FROM subtasks WHERE title = 'moves'");
  // The taskId values are wrong on purpose: the task that encloses an item decides its owner. The
  // second item has a blank title and is skipped, whereas a blank task title refuses the whole
  // file.
  const std::string subtasks =
      R"([{"id":"s1","taskId":"elsewhere","title":"new","completed":true,"sortOrder":3,"createdAt":"t"},)"
      R"({"id":"s2","taskId":"x","title":"  ","completed":false,"sortOrder":4,"createdAt":"t"},)"
      R"({"id":")" +
      moving + R"(","taskId":"x","title":"moved","completed":false,"sortOrder":5,"createdAt":"t"}])";
  Result<std::uint64_t> result = import_text(
      file_with({task_json(a, "a", "", subtasks), task_json("c", "c"), task_json("c", "c again")}));
  ASSERT_TRUE(result.ok()) << result.error();
  // Counts the tasks in the file, so the repeated c counts twice although it leaves one row.
  EXPECT_EQ(*result, 3u);
  // The old items of a are gone, and the two kept ones appear by sort order, 3 before 5.
  EXPECT_EQ(scalar(db(),
                   "SELECT group_concat(title || ':' || task_id || ':' || completed, ',') FROM "
                   "(SELECT * FROM subtasks ORDER BY sort_order)"),
            "new:" + a + ":1,moved:" + a + ":0");
  // Task b is not in the file, yet it loses its item, as the item now belongs to a.
  EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM subtasks WHERE task_id = '" + b + "'"), "0");
  // When an id is repeated, the later entry wins.
  EXPECT_EQ(scalar(db(), "SELECT title FROM tasks WHERE id = 'c'"), "c again");
}

TEST_F(ExportImportTest, TrashedTaskInTheFileIsRestoredAndEmptyFileSavesSettings) {
  const std::string a = add_task(db(), "a", "2026-03-06");
  exec(db(), "UPDATE tasks SET deleted_at = 'yesterday' WHERE id = ?1", a);
  // The file's task has no deletedAt, which clears the stored mark and brings the task back.
  ASSERT_TRUE(import_text(file_with({task_json(a, "a")})).ok());
  EXPECT_EQ(scalar(db(), "SELECT deleted_at FROM tasks WHERE id = '" + a + "'"), std::nullopt);

  // With no tasks the count is 0, but the settings are still saved, including a token that is not
  // blank.
  Result<std::uint64_t> empty = import_text(file_with({}, R"(,"aiApiToken":"fromfile","language":"en")"));
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(*empty, 0u);
  EXPECT_EQ(db().get_settings()->ai_api_token, "fromfile");
  EXPECT_EQ(db().get_settings()->opacity, 0.5);

  // A token of spaces counts as blank, so the one from the previous import stays.
  ASSERT_TRUE(import_text(file_with({}, R"(,"aiApiToken":"   ")")).ok());
  EXPECT_EQ(db().get_settings()->ai_api_token, "fromfile");
  // Swaps the first member by cutting off {"version":1, and putting another number in its place; a
  // version other than 1 is accepted.
  Result<std::uint64_t> versioned = import_text(std::string(R"({"version":7,)") +
                                                file_with({}).substr(std::string(R"({"version":1,)").size()));
  EXPECT_TRUE(versioned.ok()) << versioned.error();
}

TEST_F(ExportImportTest, FocusSurvivesAnImportUnlessTheFileClosesTheTask) {
  const std::string open = add_task(db(), "open", "2026-03-06");
  const std::string closing = add_task(db(), "closing", "2026-03-06");
  const std::string trashing = add_task(db(), "trashing", "2026-03-06");
  // All three timers start at 06:00. With the clock at 07:00, the two tasks closed by the file
  // each add 3600 seconds, which makes the 7200 expected in the log at the end.
  exec(db(), "UPDATE tasks SET is_focused = 1, focus_started_at = '2026-03-06T06:00:00+00:00'");

  // The position is found in one string and used on a second, equal one; 9 is the length of
  // "pending" with its quotes. The third task stays pending but carries a deletedAt, which closes
  // it as well.
  ASSERT_TRUE(
      import_text(
          file_with({task_json(open, "open"),
                     task_json(closing, "closing")
                         .replace(task_json(closing, "closing").find("\"pending\""), 9, "\"completed\""),
                     task_json(trashing, "trashing", R"("deletedAt":"2026-03-06T06:30:00+00:00")")}))
          .ok());
  // The file says isFocused is false for this task, yet the running focus and its start are kept.
  EXPECT_EQ(scalar(db(), "SELECT is_focused || ' ' || focus_started_at FROM tasks WHERE id = '" + open + "'"),
            "1 2026-03-06T06:00:00+00:00");
  for (const std::string& id : {closing, trashing}) {
    // IFNULL is needed because joining with a null would make the whole text null.
    EXPECT_EQ(
        scalar(db(), "SELECT is_focused || ' ' || IFNULL(focus_started_at, '-') FROM tasks WHERE id = '" +
                         id + "'"),
        "0 -");
  }
  // The hour each closed timer ran is booked before its timer is cleared; the open one runs on.
  EXPECT_EQ(scalar(db(), "SELECT focused_sec FROM daily_focus_logs WHERE logical_date = '2026-03-06'"),
            "7200");
}

}  // namespace
}  // namespace qm
