// Instants and dates at and beyond the ends of what the store can compute with.
#include "db_fixture.h"

#include <functional>
#include <vector>

namespace qm {
namespace {

using namespace std::chrono_literals;

std::string refusal(const std::string& key) {
  return "invalid " + key + ": input is out of range (years 1678 to 2261)";
}

class FarDates : public testing::StoreTest {
 protected:
  // A row as an earlier version let it in: start and due as given, unchecked.
  std::string stored_row(const std::string& start, const std::string& due,
                         const std::string& scheduled = "2026-03-02", const char* recurrence = nullptr) {
    Task t = create("far", scheduled);
    auto text_or_null = [](const std::string& text) {
      return text.empty() ? std::nullopt : std::optional<std::string>(text);
    };
    auto done =
        db::execute(db().conn(), "UPDATE tasks SET start_at = ?1, due_at = ?2, recurrence = ?3 WHERE id = ?4",
                    text_or_null(start), text_or_null(due), text_or_null(recurrence ? recurrence : ""), t.id);
    EXPECT_TRUE(done.ok());
    return t.id;
  }
  Task stored(const std::string& id) {
    auto t = db().get_task_by_id(id);
    EXPECT_TRUE(t.ok());
    return t.ok() ? *t : Task{};
  }
};

TEST_F(FarDates, EveryEntryRefusesAnInstantOutsideTheAcceptedYears) {
  struct Case {
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {"0000-01-01T00:00:00Z", false},
      {"1677-12-31T23:59:59Z", false},
      {"1678-01-01T07:00:00+08:00", false},  // 1677-12-31 in UTC
      {"1678-01-01T00:00:00Z", true},
      {"2261-12-31T23:59:59.999999999Z", true},
      {"2262-01-01T07:00:00+08:00", true},  // 2261-12-31 in UTC
      {"2262-01-01T00:00:00Z", false},
      {"2262-04-11T23:47:17Z", false},
      {"2300-06-01T00:00:00Z", false},
      {"9999-12-31T23:59:59Z", false},
      {"tomorrow 9am", true},  // no instant at all: kept as given
  };
  const std::string existing = create("existing").id;
  using Entry = std::function<std::optional<std::string>(const std::string& key, const std::string& value)>;
  auto failure = [](const auto& result) {
    return result.ok() ? std::nullopt : std::optional<std::string>(result.error());
  };
  auto input_with = [](const std::string& key, const std::string& value) {
    CreateTaskInput in;
    in.title = "new";
    in.scheduled_date = "2026-03-02";
    (key == "startAt" ? in.start_at : in.due_at) = value;
    return in;
  };
  const std::vector<std::pair<const char*, Entry>> entries = {
      {"create", [&](auto& key, auto& value) { return failure(db().create_task(input_with(key, value))); }},
      {"create with subtasks",
       [&](auto& key, auto& value) {
         return failure(db().create_task_with_subtasks(input_with(key, value), {"s"}));
       }},
      {"batch",
       [&](auto& key, auto& value) -> std::optional<std::string> {
         auto made = db().create_tasks_batch({{input_with(key, value), {}}});
         if (!made) return made.error();
         return made->stopped_by;
       }},
      {"update",
       [&](auto& key, auto& value) {
         UpdateTaskInput in;
         in.id = existing;
         (key == "startAt" ? in.start_at : in.due_at) = ThreeState<std::string>::of(value);
         return failure(db().update_task(in));
       }},
  };
  for (const Case& c : cases) {
    for (const std::string key : {"startAt", "dueAt"}) {
      for (const auto& [name, entry] : entries) {
        SCOPED_TRACE(std::string(c.text) + " " + key + " " + name);
        const std::int64_t before = testing::query_int(db(), "SELECT COUNT(*) FROM tasks");
        std::optional<std::string> error = entry(key, c.text);
        if (c.accepted) {
          EXPECT_EQ(error, std::nullopt);
          continue;
        }
        EXPECT_EQ(error, refusal(key));
        EXPECT_EQ(testing::query_int(db(), "SELECT COUNT(*) FROM tasks"), before);
        const Task unchanged = stored(existing);
        EXPECT_FALSE(unchanged.start_at || unchanged.due_at);
      }
    }
    // Accepted values are kept; reset the one task the updates change.
    ASSERT_TRUE(
        db::execute(db().conn(), "UPDATE tasks SET start_at = NULL, due_at = NULL WHERE id = ?1", existing)
            .ok());
  }
}

TEST_F(FarDates, DeferMovesOnlyWhatStaysInsideTheRange) {
  struct Case {
    const char* stored;
    const char* after_plus_hour;  // nullptr: refused, the task unchanged
    const char* after_tomorrow;
  };
  const Case cases[] = {
      {"2261-12-31T23:30:00+00:00", "2262-01-01T00:30:00+00:00", "2262-01-01T23:30:00+00:00"},
      {"2261-12-31T18:00:00-05:00", "2262-01-01T00:00:00+00:00", "2262-01-01T18:00:00-05:00"},
      // Earlier than now: an hour from now, as for every past due.
      {"1678-01-01T00:00:00Z", "2026-03-02T10:15:00+00:00", "1678-01-02T00:00:00+00:00"},
      {"2262-04-11T20:00:00Z", nullptr, nullptr},  // an Instant still, but beyond the accepted years
      {"2300-06-01T00:00:00Z", nullptr, nullptr},
      {"9999-12-31T23:59:59Z", nullptr, nullptr},
      {"1677-09-21T00:12:43Z", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string id = stored_row(c.stored, c.stored, "2026-03-01");
    auto plus_hour = db().defer_task(id, "+1h", "2026-03-02");
    if (c.after_plus_hour) {
      ASSERT_TRUE(plus_hour.ok()) << plus_hour.error();
      EXPECT_EQ(plus_hour->due_at, c.after_plus_hour);
    } else {
      EXPECT_EQ(plus_hour.ok() ? "" : plus_hour.error(), refusal("dueAt"));
      EXPECT_EQ(stored(id).due_at, c.stored);
      EXPECT_EQ(stored(id).scheduled_date, "2026-03-01");
    }

    const std::string other = stored_row(c.stored, c.stored, "2026-03-01");
    auto tomorrow = db().defer_task(other, "tomorrow", "2026-03-02");
    if (c.after_tomorrow) {
      ASSERT_TRUE(tomorrow.ok()) << tomorrow.error();
      EXPECT_EQ(tomorrow->start_at, c.after_tomorrow);
      EXPECT_EQ(tomorrow->due_at, c.after_tomorrow);
      EXPECT_EQ(tomorrow->scheduled_date, "2026-03-03");
    } else {
      EXPECT_EQ(tomorrow.ok() ? "" : tomorrow.error(), refusal("startAt"));
      EXPECT_EQ(stored(other).start_at, c.stored);
      EXPECT_EQ(stored(other).scheduled_date, "2026-03-01");
    }
  }
}

TEST_F(FarDates, DayRulesStayInsideTheRange) {
  open_in("Pacific/Kiritimati");  // +14:00, where local days run out first
  // A due near the end of the range still falls on today's list: its local day is late, not wrapped.
  const std::string late = stored_row("", "2262-04-11T20:00:00Z", "2026-03-01");
  auto snapshot = db().get_snapshot("2026-03-02");
  ASSERT_TRUE(snapshot.ok()) << snapshot.error();
  ASSERT_EQ(snapshot->today_tasks.size(), 1u);
  EXPECT_EQ(snapshot->today_tasks[0].id, late);

  // A recurring task on the last writable day makes no next occurrence; one near the range's end
  // makes it without the start it cannot move.
  const std::string last_day = stored_row("", "", "9999-12-31", "daily");
  ASSERT_TRUE(db().toggle_complete(last_day).ok());
  EXPECT_EQ(testing::query_int(db(), "SELECT COUNT(*) FROM tasks WHERE scheduled_date > '9999-12-31'"), 0);
  const std::string near_end = stored_row("2262-04-11T12:00:00Z", "", "2262-04-11", "daily");
  ASSERT_TRUE(db().toggle_complete(near_end).ok());
  EXPECT_EQ(testing::query_int(
                db(), "SELECT COUNT(*) FROM tasks WHERE scheduled_date = '2262-04-12' AND start_at IS NULL"),
            1);

  // A timer said to have run since 1678 books its whole time, day by day.
  const std::string timer = create("timer").id;
  ASSERT_TRUE(
      db::execute(db().conn(),
                  "UPDATE tasks SET is_focused = 1, focus_started_at = '1678-01-01T00:00:00Z' WHERE id = ?1",
                  timer)
          .ok());
  auto stopped = db().stop_focus(timer);
  ASSERT_TRUE(stopped.ok()) << stopped.error();
  const std::int64_t elapsed =
      (date::floor<std::chrono::seconds>(clock_.now()) - date::sys_days{date::year{1678} / 1 / 1}).count();
  EXPECT_EQ(stopped->actual_sec, elapsed);
  EXPECT_GT(elapsed, 0);
  EXPECT_EQ(testing::query_int(db(), "SELECT SUM(focused_sec) FROM daily_focus_logs"), elapsed);
  EXPECT_GT(testing::query_int(db(), "SELECT COUNT(*) FROM daily_focus_logs"), 127000);  // a row a day
}

}  // namespace
}  // namespace qm
