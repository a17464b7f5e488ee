// Export and import of 10,000 tasks with 3 subtasks each, beside `sqlite3 .dump` of the same
// database and the restore of that dump into a fresh one. Each phase runs in a child process so
// its wall time and peak memory are its own; the phases alternate over several rounds and the
// medians are printed, so one slow moment of a busy machine does not decide a ratio.
#include "db/database.h"
#include "tests/support/temp_dir.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qm::Database;

constexpr int kTasks = 10'000;
constexpr int kRounds = 5;

struct Measure {
  double seconds = 0;
  long peak_kib = 0;
  bool ok = false;
};

// Runs body in a child process; its exit status says whether it worked.
Measure in_child(const std::function<bool()>& body) {
  std::fflush(nullptr);  // or the child would print the parent's buffered lines again
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const bool ok = body();
    std::fflush(nullptr);
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Measure m;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.peak_kib = usage.ru_maxrss;
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return m;
}

Database open_or_die(const fs::path& dir) {
  qm::Result<Database> db = Database::open(dir);
  if (!db) {
    std::cerr << db.error() << "\n";
    std::exit(1);
  }
  return std::move(db).value();
}

void seed(const fs::path& dir) {
  Database db = open_or_die(dir);
  const std::vector<std::string> subtasks = {"step 0", "step 1", "step 2"};
  for (int i = 0; i < kTasks; ++i) {
    qm::CreateTaskInput input;
    input.title = "任务 " + std::to_string(i) + " with a title of ordinary length";
    input.scheduled_date = "2026-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10);
    input.estimated_min = 25;
    input.notes = "notes for task " + std::to_string(i);
    if (auto task = db.create_task_with_subtasks(input, subtasks); !task) {
      std::cerr << task.error() << "\n";
      std::exit(1);
    }
  }
}

bool export_to(const fs::path& dir, const fs::path& file) {
  Database db = open_or_die(dir);
  qm::Result<std::string> text = db.export_json();
  if (!text) {
    std::cerr << text.error() << "\n";
    return false;
  }
  std::ofstream(file, std::ios::binary) << *text;
  return true;
}

bool import_from(const fs::path& dir, const fs::path& file) {
  Database db = open_or_die(dir);
  // Read as the import command reads: one buffer of the file's size.
  std::string text(static_cast<std::size_t>(fs::file_size(file)), '\0');
  std::ifstream(file, std::ios::binary).read(text.data(), static_cast<std::streamsize>(text.size()));
  qm::Result<std::uint64_t> count = db.import_json(text);
  if (!count) {
    std::cerr << count.error() << "\n";
    return false;
  }
  return *count == kTasks;
}

// The rows alone: the same tasks and subtasks copied by SQL into a fresh store in one
// transaction, in the export's order, with the store's settings and the import's unchecked
// foreign keys. What the import's writes cost without any text.
bool copy_rows(const fs::path& source_file, const fs::path& dir) {
  open_or_die(dir);  // the schema, as the import finds it
  sqlite3* raw = nullptr;
  bool ok = sqlite3_open((dir / "quillmere.db").c_str(), &raw) == SQLITE_OK;
  sqlite3_stmt* attach = nullptr;
  ok = ok && sqlite3_prepare_v2(raw, "ATTACH DATABASE ?1 AS src", -1, &attach, nullptr) == SQLITE_OK &&
       sqlite3_bind_text(attach, 1, source_file.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
       sqlite3_step(attach) == SQLITE_DONE;
  sqlite3_finalize(attach);
  const char* columns =
      "id, title, priority, estimated_min, start_at, due_at, notes, scheduled_date, status, is_focused, "
      "focus_started_at, focus_state, attention_message, source_app, source_bundle_id, source_window_title, "
      "source_pid, source_cwd, actual_sec, manual_order, created_at, updated_at, completed_at, deleted_at, "
      "recurrence";
  const std::string copy =
      std::string("PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = OFF; BEGIN IMMEDIATE; ") +
      "INSERT INTO main.tasks (" + columns + ") SELECT " + columns +
      " FROM src.tasks ORDER BY scheduled_date DESC, manual_order ASC; "
      "INSERT INTO main.subtasks (id, task_id, title, completed, sort_order, created_at) "
      "SELECT s.id, s.task_id, s.title, s.completed, s.sort_order, s.created_at FROM src.subtasks s "
      "JOIN src.tasks t ON t.id = s.task_id ORDER BY t.scheduled_date DESC, t.manual_order ASC, s.sort_order "
      "ASC; "
      "COMMIT;";
  ok = ok && sqlite3_exec(raw, copy.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) std::cerr << sqlite3_errmsg(raw) << "\n";
  sqlite3_close(raw);
  return ok;
}

bool sqlite_dump(const fs::path& db_file, const fs::path& out) {
  const std::string output = ".output " + out.string();
  ::execlp("sqlite3", "sqlite3", db_file.c_str(), output.c_str(), ".dump", nullptr);
  return false;
}

// `sqlite3 fresh.db < dump.sql`
bool sqlite_restore(const fs::path& dump, const fs::path& db_file) {
  const int in = ::open(dump.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0 || ::dup2(in, STDIN_FILENO) < 0) return false;
  ::execlp("sqlite3", "sqlite3", db_file.c_str(), nullptr);
  return false;
}

// The median time and peak of one phase over the rounds; failed when any round failed.
Measure median(std::vector<Measure> rounds) {
  Measure m;
  m.ok = std::all_of(rounds.begin(), rounds.end(), [](const Measure& r) { return r.ok; });
  const std::size_t mid = rounds.size() / 2;
  std::nth_element(rounds.begin(), rounds.begin() + static_cast<std::ptrdiff_t>(mid), rounds.end(),
                   [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
  m.seconds = rounds[mid].seconds;
  std::nth_element(rounds.begin(), rounds.begin() + static_cast<std::ptrdiff_t>(mid), rounds.end(),
                   [](const Measure& a, const Measure& b) { return a.peak_kib < b.peak_kib; });
  m.peak_kib = rounds[mid].peak_kib;
  return m;
}

std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void print_reference(const char* name, const Measure& m, const char* what) {
  std::printf("%-8s %8.3f s  %8ld KiB peak   (%s)%s\n", name, m.seconds, m.peak_kib, what,
              m.ok ? "" : "  (FAILED)");
}

// Time against the dump (the ratio), memory against the file (its target).
void print(const char* name, const Measure& m, const Measure& dump, double file_kib) {
  std::printf("%-8s %8.3f s  %8ld KiB peak   time x%.2f of sqlite3 .dump  memory x%.2f of the file%s\n", name,
              m.seconds, m.peak_kib, m.seconds / dump.seconds, static_cast<double>(m.peak_kib) / file_kib,
              m.ok ? "" : "  (FAILED)");
}

}  // namespace

int main() {
  const qm::testing::TempDir scratch;
  const fs::path& root = scratch.path();
  const fs::path source = root / "source";
  const fs::path target = root / "target";
  const fs::path file = root / "export.json";

  std::printf("seeding %d tasks with 3 subtasks each...\n", kTasks);
  Measure seeded = in_child([&] {
    seed(source);
    return true;
  });
  if (!seeded.ok) return 1;
  // Open once more so the file is checkpointed the same way before every phase.
  in_child([&] { return open_or_die(source).get_settings().ok(); });

  std::vector<Measure> baseline, dump, restore, rows, exported, imported;
  for (int round = 0; round < kRounds; ++round) {
    std::error_code ignored;
    fs::remove_all(root / "empty", ignored);
    fs::remove_all(target, ignored);
    fs::remove(root / "restored.db", ignored);
    fs::remove_all(root / "rows", ignored);
    baseline.push_back(in_child([&] { return open_or_die(root / "empty").get_settings().ok(); }));
    dump.push_back(in_child([&] { return sqlite_dump(source / "quillmere.db", root / "dump.sql"); }));
    restore.push_back(in_child([&] { return sqlite_restore(root / "dump.sql", root / "restored.db"); }));
    rows.push_back(in_child([&] { return copy_rows(source / "quillmere.db", root / "rows"); }));
    exported.push_back(in_child([&] { return export_to(source, file); }));
    imported.push_back(in_child([&] { return import_from(target, file); }));
  }
  const Measure dump_m = median(dump);
  const Measure restore_m = median(restore);
  const Measure rows_m = median(rows);
  const Measure exported_m = median(exported);
  const Measure imported_m = median(imported);
  const double file_kib = static_cast<double>(fs::file_size(file)) / 1024.0;

  std::printf("medians of %d rounds, load average %s\n", kRounds, load_average().c_str());
  std::printf("export file %.1f MiB, sqlite3 .dump %.1f MiB\n", file_kib / 1024.0,
              static_cast<double>(fs::file_size(root / "dump.sql")) / 1048576.0);
  print_reference("baseline", median(baseline), "process opening an empty store");
  print_reference("dump", dump_m, "sqlite3 .dump");
  print_reference("restore", restore_m, "sqlite3 fresh.db < dump.sql");
  print_reference("rows", rows_m, "the same rows copied by SQL into a fresh store");
  print("export", exported_m, dump_m, file_kib);
  print("import", imported_m, dump_m, file_kib);
  std::printf("import   time x%.2f of restoring the dump, x%.2f of copying the rows\n",
              imported_m.seconds / restore_m.seconds, imported_m.seconds / rows_m.seconds);

  return exported_m.ok && imported_m.ok && dump_m.ok && restore_m.ok && rows_m.ok ? 0 : 1;
}
