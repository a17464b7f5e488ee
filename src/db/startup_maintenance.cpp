#include "db/database.h"

#include <chrono>

namespace qm {

namespace {
constexpr std::chrono::seconds kTrashKeptFor{2'592'000};  // 30 days
}  // namespace

void Database::run_startup_maintenance() {
  const std::string cutoff = format_rfc3339_utc(clock_->now() - kTrashKeptFor);
  // Checklist items go with their task (cascade); the focus log keeps the time they earned.
  if (auto purge = db::Statement::prepare(
          conn_, "DELETE FROM tasks WHERE deleted_at IS NOT NULL AND deleted_at < ?1")) {
    purge->bind_all(cutoff);
    (void)db::run(*purge);
  }
  // Failures of both steps are dropped; the next start tries again.
  (void)ensure_daily_backup();
}

}  // namespace qm
