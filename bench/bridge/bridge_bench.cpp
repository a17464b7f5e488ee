// The page bridge at a real user's scale: a page call from its delivery to the text handed to
// the page, beside writing the same records once (the floor a reply cannot beat) and, for the
// day, beside reading its rows on a bare SQLite connection (the floor of the read).
//  - get_snapshot of a day of 2,000 tasks (target: at most 2x writing its records once);
//  - with 10,000 pending tasks of past days waiting for rollover: get_snapshot, and a rename
//    (update_task) followed by the get_snapshot the page makes on "tasks-updated";
//  - list_recent_tasks, the calendar's history, at 10,000 and 60,000 tasks.
// Each call runs on the headless twin with the real command table and a real SQLite file.
// Prints its figures and ratios; exits 0 whatever they are (people read them, nothing asserts).
#include "bench_fixture.h"
#include "db/db_state.h"
#include "lib/command_bridge.h"
#include "lib/desktop_app.h"
#include "shell/builtin_context.h"
#include "shell/embedded_assets.h"
#include "shell/headless/headless_platform.h"
#include "support/json_record.h"
#include "task_fill.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace qm;
using SteadyClock = std::chrono::steady_clock;
constexpr const char* kToday = "2026-03-02";

double millis_of(const std::function<void()>& op) {
  const auto start = SteadyClock::now();
  op();
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

double median_millis(int runs, const std::function<void()>& op) {
  op();  // warm the statement cache and the page cache
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(millis_of(op));
  return bench::median(times);
}

// The desktop application on the headless twin over a store filled beforehand.
class Desktop {
 public:
  explicit Desktop(const std::function<void(Database&)>& fill) {
    const auto data = dir_.path() / "data";
    {
      auto db = Database::open(data / "com.quillmere.desktop");
      bench::must(db.ok(), "open store");
      Settings settings;
      settings.ai_api_port = 0;  // any free port: other programs may hold the default one
      settings.ai_api_token = "0123456789abcdef0123456789abcdef";
      bench::must(db->save_settings(settings).ok(), "settings");
      fill(*db);
    }
    app_ = shell::headless::make_headless_app();
    SetupOptions options;
    options.env = [home = (dir_.path() / "home").string(),
                   data = data.string()](const char* name) -> std::optional<std::string> {
      if (std::string(name) == "HOME") return home;
      if (std::string(name) == "XDG_DATA_HOME") return data;
      return std::nullopt;
    };
    options.zone = find_time_zone("UTC");
    options.maintenance_delay = std::chrono::hours(1);
    configure_desktop_app(*app_.app, table_, options);
    bench::must(app_.app->build(shell::build_builtin_context(shell::embedded_assets())).ok(), "build");
    bench::must(app_.app->start().ok(), "start");
  }

  // The reply's text as the page receives it.
  std::string call(const std::string& command, const std::string& args) {
    bool ok = false;
    std::string text;
    app_.app->deliver(command, args, "main", [&](bool answered_ok, std::string reply) {
      ok = answered_ok;
      text = std::move(reply);
    });
    bench::must(ok, command + ": " + text.substr(0, 200));
    return text;
  }

  std::filesystem::path store_file() const {
    return dir_.path() / "data" / "com.quillmere.desktop" / "quillmere.db";
  }

  template <class Read>
  auto with_store(Read read) {
    auto db = app_.app->states().get<DbState>()->lock();
    bench::must(db.ok(), "lock");
    return read(**db);
  }

 private:
  bench::ScratchDir dir_;
  shell::CommandTable table_ = build_command_table();
  shell::headless::HeadlessApp app_;
};

// The floor of reading a snapshot's rows: its task query and its checklist query on a bare
// connection, every column of every row stepped over and read.
double bare_read_millis(const std::filesystem::path& file, const char* day, int runs) {
  sqlite3* db = bench::open_bare(file);
  const std::string day_condition =
      "deleted_at IS NULL AND ((scheduled_date = ?1 AND status != 'abandoned') OR (scheduled_date < ?1 AND "
      "status = 'pending'))";
  const std::string tasks_sql = std::string("SELECT ") + kTaskColumns + " FROM tasks WHERE " + day_condition;
  const std::string subtasks_sql =
      "SELECT s.id, s.task_id, s.title, s.completed, s.sort_order, s.created_at FROM tasks JOIN subtasks s "
      "ON "
      "s.task_id = tasks.id WHERE " +
      day_condition;
  std::size_t bytes = 0;
  auto read_all = [&](const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, day, -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_TEXT) {
          bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
        } else {
          bytes += static_cast<std::size_t>(sqlite3_column_int64(stmt, c));
        }
      }
    }
    sqlite3_finalize(stmt);
  };
  const double ms = median_millis(runs, [&] {
    read_all(tasks_sql);
    read_all(subtasks_sql);
  });
  sqlite3_close(db);
  bench::must(bytes > 0, "bare read");
  return ms;
}

void print_row(const char* what, double ms, std::size_t bytes) {
  std::printf("  %-52s %9.2f ms  %6.2f MB\n", what, ms, static_cast<double>(bytes) / 1e6);
}

void day_of_2000() {
  std::printf("get_snapshot, a day of 2,000 tasks (2 checklist items each) in a 12,000-task store:\n");
  Desktop app([](Database& db) {
    bench::fill_tasks(db, {.count = 2000, .last_day = kToday, .id_prefix = "day"});
    bench::fill_tasks(
        db,
        {.count = 10000, .last_day = "2026-03-01", .days = 365, .status = "completed", .id_prefix = "old"});
  });
  const std::string args = std::string(R"({"logicalToday":")") + kToday + R"("})";
  std::string reply;
  const double command = median_millis(30, [&] { reply = app.call("get_snapshot", args); });
  const AppSnapshot snap = app.with_store([](Database& db) { return *db.get_snapshot(kToday); });
  const double write_once = median_millis(30, [&] { (void)json::write_text(snap); });
  const double bare_read = bare_read_millis(app.store_file(), kToday, 30);
  print_row("the command, delivery to reply text", command, reply.size());
  print_row("writing the same records once", write_once, reply.size());
  print_row("reading the same rows on a bare SQLite connection", bare_read, 0);
  std::printf("  ratio to writing once: %.2f (target <= 2); to the bare read and writing once: %.2f\n\n",
              command / write_once, command / (bare_read + write_once));
}

void past_pending_10000() {
  std::printf("10,000 pending tasks of past days (rollover) beside a day of 20:\n");
  Desktop app([](Database& db) {
    bench::fill_tasks(db, {.count = 20, .last_day = kToday, .id_prefix = "day"});
    bench::fill_tasks(db, {.count = 10000, .last_day = "2026-03-01", .days = 90, .id_prefix = "past"});
  });
  const std::string args = std::string(R"({"logicalToday":")") + kToday + R"("})";
  std::string reply;
  const double snapshot = median_millis(20, [&] { reply = app.call("get_snapshot", args); });
  int n = 0;
  const double rename = median_millis(20, [&] {
    (void)app.call("update_task",
                   R"({"input":{"id":"day-3","title":"Renamed )" + std::to_string(n++) + R"("}})");
  });
  const AppSnapshot snap = app.with_store([](Database& db) { return *db.get_snapshot(kToday); });
  const double write_once = median_millis(20, [&] { (void)json::write_text(snap); });
  print_row("get_snapshot, delivery to reply text", snapshot, reply.size());
  print_row("writing the same records once", write_once, reply.size());
  print_row("update_task (a rename), delivery to reply text", rename, 0);
  std::printf("  rename and the snapshot the page then asks for: %.2f ms on the main thread\n\n",
              rename + snapshot);
}

void history(int total) {
  std::printf("list_recent_tasks, %d tasks over a year (all completed but 20 of today):\n", total);
  Desktop app([total](Database& db) {
    bench::fill_tasks(db, {.count = 20, .last_day = kToday, .id_prefix = "day"});
    bench::fill_tasks(db, {.count = total - 20,
                           .last_day = "2026-03-01",
                           .days = 365,
                           .status = "completed",
                           .id_prefix = "old"});
  });
  const int runs = total > 20000 ? 5 : 15;
  std::string reply;
  const double command =
      median_millis(runs, [&] { reply = app.call("list_recent_tasks", R"({"days":30})"); });
  const std::vector<Task> tasks = app.with_store([](Database& db) { return *db.list_tasks_filtered({}); });
  const double write_once = median_millis(runs, [&] { (void)json::write_text(tasks); });
  print_row("the command, delivery to reply text", command, reply.size());
  print_row("writing the same records once", write_once, reply.size());
  std::printf("  ratio to writing once: %.2f\n\n", command / write_once);
}

}  // namespace

int main() {
  day_of_2000();
  past_pending_10000();
  history(10000);
  history(60000);
  return 0;
}
