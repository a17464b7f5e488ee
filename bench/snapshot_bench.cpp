// The snapshot of one day in tables of 1,000, 10,000 and 100,000 tasks spread over a year.
#include "bench_fixture.h"

using namespace qm;
using namespace qm::bench;

namespace {

// SQLite answers EXPLAIN QUERY PLAN with rows describing the plan instead of running the query;
// the fourth column holds the readable text.
void print_plan(Database& db, const std::string& sql) {
  auto stmt = db::Statement::prepare(db.conn(), "EXPLAIN QUERY PLAN " + sql);
  must(stmt.ok(), "explain");
  while (stmt->step() == db::StepResult::Row) std::printf("    %s\n", stmt->text(3)->c_str());
}

}  // namespace

int main() {
  const std::string today = "2026-03-02";
  // The three arrays are parallel, indexed by k; another size means changing both loops and the k
  // == 2 test too.
  const int sizes[] = {1000, 10000, 100000};
  double micros[3] = {};
  std::size_t shown[3] = {};
  for (int k = 0; k < 3; ++k) {
    // Declared before db, so the database closes before its directory object is destroyed.
    ScratchDir dir;
    auto db = Database::open(dir.path());
    must(db.ok(), "open");
    fill_year(*db, sizes[k], today);
    const int runs = 50;
    micros[k] = micros_per_op(runs, [&](int) {
      auto snap = db->get_snapshot(today);
      must(snap.ok(), snap.ok() ? "" : snap.error());
      shown[k] = snap->today_tasks.size() + snap->rollover_tasks.size() + snap->upcoming_tasks.size();
    });
    // Outside the timed runs, so explaining and printing cost the figures nothing.
    if (k == 2) {
      std::printf("query plans at 100,000 tasks:\n  subtasks of the listed tasks\n");
      // The dates are written out, so they must change with today: 2026-03-02 plus seven days
      // gives 2026-03-09. The inner select joins the conditions of the two queries below.
      print_plan(
          *db,
          "SELECT id FROM subtasks WHERE task_id IN (SELECT id FROM tasks WHERE (deleted_at IS NULL AND "
          "((scheduled_date = '2026-03-02' AND status != 'abandoned') OR (scheduled_date < '2026-03-02' "
          "AND status = 'pending'))) OR (deleted_at IS NULL AND status = 'pending' AND scheduled_date > "
          "'2026-03-02' AND scheduled_date <= '2026-03-09')) ORDER BY sort_order, created_at");
      std::printf("  day query\n");
      // A completed task of 2026-03-02 matches, but one of 2026-03-01 does not: earlier days count
      // only while pending.
      print_plan(*db,
                 std::string("SELECT ") + kTaskColumns +
                     " FROM tasks WHERE deleted_at IS NULL AND ((scheduled_date = '2026-03-02' AND status != "
                     "'abandoned') OR (scheduled_date < '2026-03-02' AND status = 'pending')) ORDER BY "
                     "manual_order ASC, created_at ASC");
      std::printf("  upcoming query\n");
      print_plan(*db, std::string("SELECT ") + kTaskColumns +
                          " FROM tasks WHERE deleted_at IS NULL AND status = 'pending' AND scheduled_date > "
                          "'2026-03-02' AND scheduled_date <= '2026-03-09' ORDER BY scheduled_date ASC, "
                          "manual_order ASC, created_at ASC");
    }
  }
  for (int k = 0; k < 3; ++k) {
    // The per-task figure separates a slower query from one that merely lists more rows.
    std::printf("snapshot with %d tasks (%zu listed): %.0f us, %.1f us per listed task", sizes[k], shown[k],
                micros[k], micros[k] / static_cast<double>(shown[k]));
    if (k > 0) std::printf(", %.2fx the previous", micros[k] / micros[k - 1]);
    std::printf("\n");
  }
  return 0;
}
