// Creating tasks one by one, and reading one day from a large table, beside bare SQLite.
#include "bench_fixture.h"

#include <vector>

using namespace qm;
using namespace qm::bench;

// Runs two comparisons, each through the store and through a bare connection to a database with
// the store's schema: 10,000 single inserts, then reading one day out of 100,000 tasks. The
// results are kept and printed together at the end.
int main() {
  const int creates = 10000;
  const std::string today = "2026-03-02";

  ScratchDir store_dir;
  auto db = Database::open(store_dir.path());
  must(db.ok(), db.ok() ? "" : db.error());
  double store_create = micros_per_op(creates, [&](int i) {
    CreateTaskInput in;
    in.title = "Task " + std::to_string(i);
    in.scheduled_date = today;
    must(db->create_task(in).ok(), "create_task");
  });

  // A directory of its own, so the bare inserts also start without the tasks created above.
  ScratchDir bare_dir;
  auto schema = Database::open(bare_dir.path());  // the same schema, then a bare connection
  must(schema.ok(), "schema");
  sqlite3* bare = open_bare(schema->db_path());
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(
      bare,
      "INSERT INTO tasks (id, title, priority, scheduled_date, status, is_focused, actual_sec, "
      "manual_order, created_at, updated_at) VALUES (?1, ?2, 'P2', ?3, 'pending', 0, 0, ?4, "
      "'2026-03-02T00:00:00+00:00', '2026-03-02T00:00:00+00:00')",
      -1, &insert, nullptr);
  // The statement is prepared once, outside the timing. The loop opens no transaction, so under
  // SQLite's autocommit each insert also pays for its own commit.
  double bare_create = micros_per_op(creates, [&](int i) {
    std::string id = "bare-" + std::to_string(i);
    std::string title = "Task " + std::to_string(i);
    // A statement that has been stepped must be reset before it takes new bindings.
    sqlite3_reset(insert);
    // id and title die at the end of each call, so SQLite must copy them; today outlives the
    // statement and can be bound without a copy.
    sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, today.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(insert, 4, i);
    must(sqlite3_step(insert) == SQLITE_DONE, "bare insert");
  });
  // sqlite3_close refuses to close a connection that still has unfinalized statements, so this
  // comes first.
  sqlite3_finalize(insert);
  sqlite3_close(bare);

  ScratchDir big_dir;
  auto big = Database::open(big_dir.path());
  must(big.ok(), "open big");
  fill_year(*big, 100000, today);
  sqlite3* bare_big = open_bare(big->db_path());
  sqlite3_stmt* select = nullptr;
  std::string sql =
      std::string("SELECT ") + kTaskColumns +
      " FROM tasks WHERE deleted_at IS NULL AND scheduled_date = ?1 ORDER BY manual_order, created_at";
  sqlite3_prepare_v2(bare_big, sql.c_str(), -1, &select, nullptr);
  // The same rows' subtasks, as the store gives them.
  sqlite3_stmt* subtasks = nullptr;
  sqlite3_prepare_v2(
      bare_big,
      "SELECT id, task_id, title, completed, sort_order, created_at FROM subtasks WHERE task_id IN "
      "(SELECT id FROM tasks WHERE deleted_at IS NULL AND scheduled_date = ?1) ORDER BY sort_order, "
      "created_at",
      -1, &subtasks, nullptr);
  // Serves both statements because each takes the day as ?1. Fetching every column as text makes
  // SQLite produce the values, not just step over the rows.
  auto read_all = [&](sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, today.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) (void)sqlite3_column_text(stmt, c);
    }
  };
  // Store and bare reads alternate, so that both meet the same moments of a shared machine;
  // the first rounds only warm the caches of both connections.
  const int warm_rounds = 5, rounds = 100;
  std::size_t day_count = 0;
  std::vector<double> store_runs, bare_runs, bare_subtask_runs, snapshot_runs;
  // 105 rounds run; numbers 0 to 4 are dropped below and 100 are kept.
  for (int round = 0; round < warm_rounds + rounds; ++round) {
    double store = micros_per_op(1, [&](int) {
      auto listed = big->list_tasks_filtered(TaskFilter{.date = today});
      must(listed.ok(), "list");
      day_count = listed->size();
    });
    double bare_tasks = micros_per_op(1, [&](int) { read_all(select); });
    double bare_subtasks = micros_per_op(1, [&](int) { read_all(subtasks); });
    // Taken every fifth round: 0, 5, up to 100. Round 0 is warm-up, which leaves 20 samples; -1
    // marks a round without one, as no duration is negative.
    double snapshot =
        round % 5 == 0 ? micros_per_op(1, [&](int) { must(big->get_snapshot(today).ok(), "snapshot"); }) : -1;
    if (round < warm_rounds) continue;
    store_runs.push_back(store);
    bare_runs.push_back(bare_tasks);
    // Added within the round, so the median is of whole reads, not a sum of two medians.
    bare_subtask_runs.push_back(bare_tasks + bare_subtasks);
    if (snapshot >= 0) snapshot_runs.push_back(snapshot);
  }
  sqlite3_finalize(subtasks);
  sqlite3_finalize(select);
  sqlite3_close(bare_big);
  double store_list = median(store_runs), bare_select = median(bare_runs),
         bare_with_subtasks = median(bare_subtask_runs), store_snapshot = median(snapshot_runs);

  std::printf("create one task (10,000 one by one): store %.1f us, bare insert %.1f us, ratio %.1fx\n",
              store_create, bare_create, store_create / bare_create);
  // With 300 us for the store, 100 for the select and 200 with subtasks, the ratios are 3.0x and
  // 1.5x; the second compares like with like.
  std::printf(
      "read one day (%zu of 100,000 tasks): list_tasks_filtered %.0f us, bare select %.0f us, ratio %.1fx; "
      "bare select with the rows' subtasks %.0f us, ratio %.1fx\n",
      day_count, store_list, bare_select, store_list / bare_select, bare_with_subtasks,
      store_list / bare_with_subtasks);
  // The snapshot also carries rollover and upcoming tasks, so this ratio covers more rows than the
  // bare select reads.
  std::printf("read one day (100,000 tasks): get_snapshot %.0f us, ratio to bare select %.1fx\n",
              store_snapshot, store_snapshot / bare_select);
  return 0;
}
