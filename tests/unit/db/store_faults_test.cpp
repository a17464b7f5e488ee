// Faults found in use: a second writer, overflowing booked time, the trash and Unicode search.
#include "db_fixture.h"

#include <future>
#include <limits>
#include <thread>

namespace qm {
namespace {

using namespace std::chrono_literals;

// Another program holding the file's write lock (a second instance, a terminal, a backup), until
// it commits a short while after the test has started waiting for it.
class OtherWriter {
 public:
  // Comes back only after the thread has reported whether it got the lock, so the test's next
  // write meets a lock that is already held. The path is captured by copy and the promise moved
  // in, so the thread does not lean on the constructor's locals.
  explicit OtherWriter(const std::filesystem::path& file) {
    std::promise<void> locked;
    auto ready = locked.get_future();
    thread_ = std::thread([this, file, locked = std::move(locked)]() mutable {
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      // BEGIN IMMEDIATE takes the write lock at once instead of at the first write. The insert
      // makes the later COMMIT change the database, so a transaction that had read before it would
      // be left on an old snapshot.
      ok_ = sqlite3_exec(
                db, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO daily_focus_logs VALUES ('1999-01-01', 1, 'x')",
                nullptr, nullptr, nullptr) == SQLITE_OK;
      // ok_ is written before set_value() and read after wait(), and that order is what lets
      // holds_lock() read it from the test's thread without a mutex.
      locked.set_value();
      std::this_thread::sleep_for(300ms);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
    });
    ready.wait();
  }
  // Joining waits for the COMMIT and the close, so in a loop the next round starts with the lock
  // released.
  ~OtherWriter() { thread_.join(); }
  bool holds_lock() const { return ok_; }

 private:
  std::thread thread_;
  // Gets its false before the constructor body starts the thread. Starting the thread in the
  // initialiser list would let it write here too early, since thread_ is declared first.
  bool ok_ = false;
};

class StoreFaults : public testing::StoreTest {
 protected:
  // A task whose timer has run for 90 seconds, so a call that stops it has exactly 90 to book.
  Task running(const std::string& title) {
    Task t = create(title);
    EXPECT_TRUE(db().toggle_focus(t.id).ok());
    clock_.advance(90s);
    return t;
  }
};

// In SQLite's WAL mode, a transaction that has read and then wants to write fails at once if
// another connection has committed in between, and no busy timeout helps. These operations pass
// only if they can wait for the lock before relying on what they read.
TEST_F(StoreFaults, WritesThatReadFirstWaitForAnotherWriter) {
  struct Case {
    const char* name;
    std::function<std::string(const Task&)> run;  // an error text, or ""
  };
  auto error_of = [](const auto& result) { return result.ok() ? std::string() : result.error(); };
  const std::vector<Case> cases = {
      {"create with subtasks",
       [&](const Task&) {
         CreateTaskInput in;
         in.title = "new";
         in.scheduled_date = "2026-03-02";
         return error_of(db().create_task_with_subtasks(in, {"a", "b"}));
       }},
      {"pause focus", [&](const Task& t) { return error_of(db().toggle_focus(t.id)); }},
      {"stop focus", [&](const Task& t) { return error_of(db().stop_focus(t.id)); }},
      {"wait through notify",
       [&](const Task& t) {
         return error_of(db().set_focus_state(t.id, "waiting", std::nullopt, std::nullopt, true));
       }},
      {"complete", [&](const Task& t) { return error_of(db().toggle_complete(t.id)); }},
  };
  for (const Case& c : cases) {
    // The timer is started before the other writer exists, because running() writes too and would
    // otherwise do the waiting in place of the call under test.
    Task t = running(c.name);
    OtherWriter other(db().db_path());
    ASSERT_TRUE(other.holds_lock()) << c.name;
    EXPECT_EQ(c.run(t), "") << c.name;
  }
  // Pause, stop, wait and complete book 90 each, 360 in all. The create case leaves its task's
  // timer running and adds nothing.
  EXPECT_EQ(booked("2026-03-02"), 4 * 90);  // the four timers that stopped were booked
}

TEST_F(StoreFaults, BookedTimeSaturatesInsteadOfOverflowing) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  Task t = create("imported");
  // Starts 10 below the limit; the 60 seconds booked next would pass it by 50, so the answer has
  // to stay at the limit itself.
  testing::run_sql(db().db_path(), "UPDATE tasks SET actual_sec = " + std::to_string(kMax - 10) +
                                       " WHERE id = '" + t.id + "'");
  ASSERT_TRUE(db().toggle_focus(t.id).ok());
  clock_.advance(60s);
  auto stopped = db().stop_focus(t.id);
  ASSERT_TRUE(stopped.ok()) << stopped.error();
  EXPECT_EQ(stopped->actual_sec, kMax);
}

TEST_F(StoreFaults, ATrashedTaskNeverGetsARunningTimer) {
  Task t = create("trashed");
  ASSERT_TRUE(db().soft_delete_task(t.id).ok());
  for (const char* state : {"focusing", "waiting", "needs_attention"}) {
    auto set = db().set_focus_state(t.id, state, std::nullopt, std::nullopt, true);
    ASSERT_FALSE(set.ok()) << state;
    EXPECT_EQ(set.error(), "仅待办任务可更新专注状态") << state;
  }
  // A trashed task can still be read by id, which lets the test check that none of the three
  // refused calls left a timer behind.
  auto stored = db().get_task_by_id(t.id);
  ASSERT_TRUE(stored.ok());
  EXPECT_FALSE(stored->is_focused);
  EXPECT_FALSE(stored->focus_started_at.has_value());
}

// By default SQLite's own lower() folds only ASCII letters, so none of these pairs would match
// through it.
TEST_F(StoreFaults, TitleSearchIgnoresCaseInEveryScript) {
  struct Case {
    const char* title;
    const char* query;
  };
  const std::vector<Case> cases = {
      {"Ș Țara", "ș"}, {"ΟΔΟΣ", "οδος"}, {"Ǆemal", "ǆ"}, {"Chapter Ⅻ", "ⅻ"},
      {"Ⓐ list", "ⓐ"}, {"ЁЛКА", "ёлка"},  // a script the old tables covered stays covered
  };
  for (const Case& c : cases) create(c.title);
  for (const Case& c : cases) {
    auto found = db().list_tasks_filtered({.query = c.query});
    ASSERT_TRUE(found.ok()) << found.error();
    bool hit = false;
    // Asks only that the wanted title is among the results; further matches do not fail the case.
    for (const Task& t : *found) hit = hit || t.title == c.title;
    EXPECT_TRUE(hit) << c.query << " misses " << c.title;
  }
}

TEST_F(StoreFaults, ABatchIsOneTransactionThatKeepsTheItemsBeforeAFailure) {
  auto item = [](const char* title, std::vector<std::string> subtasks = {}) {
    CreateTaskInput in;
    in.title = title;
    in.scheduled_date = "2026-03-02";
    return NewTaskWithSubtasks{in, std::move(subtasks)};
  };
  auto created = db().create_tasks_batch({item("a", {"a1"}), item("b"), item(" c ", {"c1", "c2"})});
  ASSERT_TRUE(created.ok()) << created.error();
  EXPECT_FALSE(created->stopped_by.has_value());
  ASSERT_EQ(created->tasks.size(), 3u);
  EXPECT_EQ(created->tasks[2].title, "c");
  EXPECT_EQ(created->tasks[2].subtasks.size(), 2u);
  EXPECT_EQ(created->tasks[2].manual_order, 2);
  EXPECT_FALSE(db().conn().in_transaction());

  // The third item fails on its second checklist item: its task and first subtask go with it,
  // the two before it stay, the one after it is not tried.
  ASSERT_TRUE(db().conn()
                  .exec("CREATE TRIGGER refuse BEFORE INSERT ON subtasks WHEN NEW.title = 'refused' "
                        "BEGIN SELECT RAISE(ABORT, 'checklist refused'); END")
                  .ok());
  // RAISE(ABORT) undoes just the failing insert, so removing "f" and "f1" takes a rollback by the
  // store that still spares "d" and "e". The blank last item would give another error text if it
  // were reached.
  auto stopped = db().create_tasks_batch(
      {item("d"), item("e", {"e1"}), item("f", {"f1", "refused"}), item("g"), item("   ")});
  // A batch that stops partway is still an ok result: the reason is in stopped_by and the kept
  // items are in tasks.
  ASSERT_TRUE(stopped.ok()) << stopped.error();
  EXPECT_EQ(stopped->stopped_by.value_or(""), "create subtask: checklist refused");
  ASSERT_EQ(stopped->tasks.size(), 2u);
  EXPECT_EQ(stopped->tasks[1].title, "e");
  EXPECT_EQ(stopped->tasks[1].manual_order, 4);  // after a, b, c and d
  auto listed = db().list_tasks_filtered({});
  ASSERT_TRUE(listed.ok());
  std::vector<std::string> titles;
  for (const Task& task : *listed) titles.push_back(task.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(testing::query_int(db(), "SELECT COUNT(*) FROM subtasks WHERE title LIKE 'f%'"), 0);
  EXPECT_FALSE(db().conn().in_transaction());

  // A blank title stops the batch with the store's own text.
  auto blank = db().create_tasks_batch({item("h"), item("  ")});
  ASSERT_TRUE(blank.ok());
  EXPECT_EQ(blank->stopped_by.value_or(""), "任务标题不能为空");
  EXPECT_EQ(blank->tasks.size(), 1u);
}

// Statements go back to the connection's cache reset: one left on a row would keep a read open
// and stop another program's checkpoint.
TEST_F(StoreFaults, CachedStatementsHoldNoReadOpen) {
  Task t = create("one");
  ASSERT_TRUE(db().add_subtask(t.id, "step").ok());
  // Repeated so that later rounds can run on statements the earlier ones gave back.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(db().get_task_by_id(t.id).ok());
    ASSERT_TRUE(db().list_tasks_filtered({.date = "2026-03-02"}).ok());
    ASSERT_TRUE(db().get_snapshot("2026-03-02").ok());
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db().db_path().c_str(), &other), SQLITE_OK);
  // sqlite3_open does not read the file yet. This query does, so the connection has the
  // write-ahead log open before it is asked to checkpoint.
  ASSERT_EQ(sqlite3_exec(other, "SELECT COUNT(*) FROM tasks", nullptr, nullptr, nullptr), SQLITE_OK);
  int wal_frames = -1, checkpointed = -1;
  // TRUNCATE needs every reader to be off the log, and this connection has no busy handler, so a
  // read left open would give SQLITE_BUSY. After a success the log is empty and the frame count is
  // 0; a database without a log would report -1.
  int rc = sqlite3_wal_checkpoint_v2(other, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &wal_frames, &checkpointed);
  sqlite3_close(other);
  EXPECT_EQ(rc, SQLITE_OK);
  EXPECT_EQ(wal_frames, 0);
}

}  // namespace
}  // namespace qm
