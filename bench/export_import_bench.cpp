// Export and import of 10,000 tasks with 3 subtasks each, beside `sqlite3 .dump` of the same
// database. Each phase runs in a child process so its wall time and peak memory are its own.
#include "db/database.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

bool sqlite_dump(const fs::path& db_file, const fs::path& out) {
  const std::string output = ".output " + out.string();
  ::execlp("sqlite3", "sqlite3", db_file.c_str(), output.c_str(), ".dump", nullptr);
  return false;
}

void print(const char* name, const Measure& m, const Measure& dump) {
  std::printf("%-8s %8.3f s  %8ld KiB peak   time x%.2f  memory x%.2f of sqlite3 .dump%s\n", name, m.seconds,
              m.peak_kib, m.seconds / dump.seconds,
              static_cast<double>(m.peak_kib) / static_cast<double>(dump.peak_kib), m.ok ? "" : "  (FAILED)");
}

}  // namespace

int main() {
  char pattern[] = "/tmp/qm-bench-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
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

  const Measure baseline = in_child([&] { return open_or_die(root / "empty").get_settings().ok(); });
  const Measure dump = in_child([&] { return sqlite_dump(source / "quillmere.db", root / "dump.sql"); });
  const Measure exported = in_child([&] { return export_to(source, file); });
  const Measure imported = in_child([&] { return import_from(target, file); });

  std::printf("export file %.1f MiB, sqlite3 .dump %.1f MiB\n",
              static_cast<double>(fs::file_size(file)) / 1048576.0,
              static_cast<double>(fs::file_size(root / "dump.sql")) / 1048576.0);
  std::printf("%-8s %8.3f s  %8ld KiB peak   (process opening an empty store)\n", "baseline",
              baseline.seconds, baseline.peak_kib);
  std::printf("%-8s %8.3f s  %8ld KiB peak\n", "dump", dump.seconds, dump.peak_kib);
  print("export", exported, dump);
  print("import", imported, dump);

  std::error_code ignored;
  fs::remove_all(root, ignored);
  return exported.ok && imported.ok && dump.ok ? 0 : 1;
}
