/*
 * Sends commands by name with JSON arguments through the started desktop application and checks
 * the answers, the exact refusal texts and the events that follow. A call first has to match a
 * command name, then each parameter is read in turn, and only then does the command run. The tests
 * fix what happens at each of these steps, including which missing, null or surplus arguments are
 * accepted.
 */
#include "tests/support/desktop_fixture.h"

namespace qm::testing_support {
namespace {

class Bridge : public DesktopFixture {
 protected:
  // The fixture's own setup has to come first, since the application is started from what it
  // prepares. A fatal failure here makes GoogleTest skip the test body.
  void SetUp() override {
    DesktopFixture::SetUp();
    ASSERT_TRUE(start().ok());
  }
};

// Neither letter case nor surrounding space is forgiven, and a longer name does not match by its
// beginning. The name comes back as it was sent, so the trailing space shows as two spaces before
// "not found".
TEST_F(Bridge, NamesMatchExactlyOrAreNotFound) {
  EXPECT_EQ(refusal("Toggle_focus", {{"id", "x"}}), "Command Toggle_focus not found");
  EXPECT_EQ(refusal("toggle_focus ", {{"id", "x"}}), "Command toggle_focus  not found");
  EXPECT_EQ(refusal("get_snapshot2"), "Command get_snapshot2 not found");
}

TEST_F(Bridge, FirstFailingParameterOnlyWithTheExactTexts) {
  struct Case {
    const char* command;
    json args;
    std::string failure;
  };
  // Parameters are read in a fixed order and the first failure ends the call. In the defer_task
  // row with only an id, the missing mode is reported and the wrongly typed logicalToday is not
  // mentioned. Null in place of the arguments reads like an empty object. A whole float such as
  // 25.0 is still no integer. A record may also arrive as an array of its fields, which is why an
  // empty array is refused for its length and not for its type.
  const std::vector<Case> cases = {
      {"toggle_focus", json::object(),
       "invalid args `id` for command `toggle_focus`: command toggle_focus missing required key id"},
      {"toggle_focus",
       {{"id", nullptr}},
       "invalid args `id` for command `toggle_focus`: invalid type: null, expected a string"},
      {"defer_task", json::object(),
       "invalid args `id` for command `defer_task`: command defer_task missing required key id"},
      {"defer_task",
       {{"id", "a"}, {"logicalToday", 5}},
       "invalid args `mode` for command `defer_task`: command defer_task missing required key mode"},
      {"set_task_completed",
       {{"id", "a"}, {"completed", "yes"}},
       "invalid args `completed` for command `set_task_completed`: invalid type: string \"yes\", expected a "
       "boolean"},
      {"rollover_tasks",
       {{"action", "move_all"}, {"ids", {"a", 2}}, {"logicalToday", "2026-03-10"}},
       "invalid args `ids` for command `rollover_tasks`: invalid type: integer `2`, expected a string"},
      {"save_settings", json::object(),
       "invalid args `settings` for command `save_settings`: command save_settings missing required key "
       "settings"},
      {"add_subtask", json::object(),
       "invalid args `taskId` for command `add_subtask`: command add_subtask missing required key taskId"},
      {"add_subtask", nullptr,
       "invalid args `taskId` for command `add_subtask`: command add_subtask missing required key taskId"},
      {"add_subtask",
       {{"taskId", nullptr}, {"title", 3}},
       "invalid args `taskId` for command `add_subtask`: invalid type: null, expected a string"},
      {"add_subtask",
       {{"taskId", "a"}},
       "invalid args `title` for command `add_subtask`: command add_subtask missing required key title"},
      {"list_recent_tasks",
       {{"days", 1.5}},
       "invalid args `days` for command `list_recent_tasks`: invalid type: floating point `1.5`, expected "
       "i64"},
      {"list_recent_tasks",
       {{"days", "x"}},
       "invalid args `days` for command `list_recent_tasks`: invalid type: string \"x\", expected i64"},
      {"reorder_subtasks",
       {{"taskId", "a"}, {"orderedIds", {"a", 2}}},
       "invalid args `orderedIds` for command `reorder_subtasks`: invalid type: integer `2`, expected a "
       "string"},
      {"reorder_tasks",
       {{"orderedIds", "a"}},
       "invalid args `orderedIds` for command `reorder_tasks`: invalid type: string \"a\", expected a "
       "sequence"},
      {"create_task",
       {{"input", {{"scheduledDate", "2026-03-10"}}}},
       "invalid args `input` for command `create_task`: missing field `title`"},
      {"create_task",
       {{"input", {{"title", "t"}, {"scheduledDate", "2026-03-10"}, {"estimatedMin", 25.0}}}},
       "invalid args `input` for command `create_task`: invalid type: floating point `25.0`, expected i64"},
      {"update_task",
       {{"input", json::array()}},
       "invalid args `input` for command `update_task`: invalid length 0, expected struct UpdateTaskInput "
       "with 9 elements"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal(c.command, c.args), c.failure) << c.command << " " << c.args.dump();
  }
  // Several rows name commands that change tasks, so a count of zero shows that no refused call
  // got as far as announcing a change.
  EXPECT_EQ(events_named("tasks-updated"), 0u);
}

// The list without days is the reference: it holds the task dated 2025-01-01 and leaves out the
// trashed one. Every value of days, even 1, has to give exactly that list.
TEST_F(Bridge, DaysIsReadButNeverNarrowsTheList) {
  create_task("one");
  create_task("two", "2025-01-01");
  const json trashed = create_task("three");
  ok("soft_delete_task", {{"id", trashed["id"]}});
  const json all = ok("list_recent_tasks");
  ASSERT_EQ(all.size(), 2u);
  for (const json& t : all) EXPECT_NE(t["id"], trashed["id"]);
  // Null is among the values because it is accepted like an absent key. A value of the wrong type
  // is still refused, so the argument is read although it does not filter.
  for (const json& days : {json(nullptr), json(1), json(30), json(365)}) {
    EXPECT_EQ(ok("list_recent_tasks", {{"days", days}}), all) << days.dump();
  }
}

// The message is optional: leaving the key out and sending null both succeed, and both leave it
// null in the returned task.
TEST_F(Bridge, AbsentAndNullOptionalTextAreAlike) {
  const json task = create_task("t");
  const json absent = ok("set_focus_state", {{"id", task["id"]}, {"focusState", "waiting"}});
  const json with_null =
      ok("set_focus_state", {{"id", task["id"]}, {"focusState", "waiting"}, {"attentionMessage", nullptr}});
  EXPECT_EQ(absent["attentionMessage"], nullptr);
  EXPECT_EQ(with_null["attentionMessage"], nullptr);
  EXPECT_EQ(with_null["focusState"], "waiting");
}

// Surplus keys are ignored at both levels: "unused" beside the input and "status" inside it. The
// new task is therefore "pending" and not the "done" that was sent.
TEST_F(Bridge, ExtraKeysAreIgnored) {
  const json task = ok(
      "create_task",
      {{"input", {{"title", "t"}, {"scheduledDate", "2026-03-10"}, {"status", "done"}}}, {"unused", {1, 2}}});
  EXPECT_EQ(task["status"], "pending");
}

}  // namespace
}  // namespace qm::testing_support
