#include "db/backup.h"
#include "db/database.h"
#include "support/time.h"

namespace qm {

Status Database::ensure_daily_backup() {
  if (!backup_dir_) return ok_status();
  // Named by the calendar date: the rollover hour of the logical day plays no part here.
  const std::string today = format_date(local_date(clock_->now(), zone_));
  return make_daily_backup(conn_.handle(), db_path_, *backup_dir_, today);
}

BackupStatus Database::get_backup_status() {
  return read_backup_status(conn_.handle(), db_path_, backup_dir_);
}

}  // namespace qm
