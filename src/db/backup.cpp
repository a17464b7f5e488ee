/*
 * Makes one copy of the SQLite database per calendar date, keeps the newest few and reports on
 * them. A copy is first written under a temporary name that the folder listing does not match,
 * then renamed, so an unfinished one is never counted or pruned as a backup. Listing, pruning and
 * the status all rest on the file names: they carry the date, and sorting them puts the oldest
 * first. Nothing here looks inside a backup or at its modification time.
 */
#include "db/backup.h"

#include "support/json_record.h"
#include "support/private_files.h"
#include "support/utf8.h"

#include <sqlite3.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace qm {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "quillmere-";
constexpr std::string_view kSuffix = ".db";

void remove_ignoring_errors(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

bool exists_no_follow(const fs::path& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling symbolic link still counts as an
  // existing entry.
  return fs::exists(fs::symlink_status(path, ec));
}

// The path is bound as a parameter, with its raw bytes, so no quoting can change the statement
// and the file SQLite writes is the one we rename and clean up.
Status vacuum_into(sqlite3* conn, const fs::path& target) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(conn, "VACUUM INTO ?1", -1, &stmt, nullptr) != SQLITE_OK) {
    return err("vacuum backup: " + std::string(sqlite3_errmsg(conn)));
  }
  const std::string& raw = target.native();
  // SQLITE_TRANSIENT makes SQLite take its own copy of the path bytes.
  sqlite3_bind_text(stmt, 1, raw.data(), static_cast<int>(raw.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(stmt);
  // The message is copied before the statement is finalized, because later SQLite calls on the
  // connection may replace it.
  std::string message = rc == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(conn));
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return err("vacuum backup: " + message);
  return ok_status();
}

// Names of the folder's backup files in byte order, oldest day first; entries that cannot be
// read are passed over.
Result<std::vector<std::string>> list_backup_names(const fs::path& backup_dir) {
  std::error_code ec;
  fs::directory_iterator it(backup_dir, ec);
  if (ec) return err(ec.message());
  std::vector<std::string> names;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().native();
    if (is_backup_file_name(name)) names.push_back(std::move(name));
  }
  // Byte order equals date order only because the dates are zero-padded with the year first:
  // "quillmere-2024-09-30.db" sorts before "quillmere-2024-10-01.db".
  std::sort(names.begin(), names.end());
  return names;
}

// Turns "quillmere-2024-05-01.db" into "2024-05-01". The loops also take off repeated affixes, so
// "quillmere-quillmere-x.db.db" gives "x".
std::string strip_backup_affixes(std::string name) {
  while (name.starts_with(kPrefix)) name.erase(0, kPrefix.size());
  while (name.ends_with(kSuffix)) name.erase(name.size() - kSuffix.size());
  return name;
}

// Runs a trivial query to the end of its first row, since a non-null handle alone does not show
// that the connection works.
bool connection_answers(sqlite3* conn) {
  if (conn == nullptr) return false;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(conn, "SELECT 1", -1, &stmt, nullptr) != SQLITE_OK) return false;
  const bool answered = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_INTEGER;
  sqlite3_finalize(stmt);
  return answered;
}

}  // namespace

const json::Record<BackupStatus>& json_record(const BackupStatus*) {
  static const json::Record<BackupStatus> record(
      "BackupStatus", {
                          json::field("dbOk", &BackupStatus::db_ok),
                          json::field("dbPath", &BackupStatus::db_path),
                          json::field("lastBackupAt", &BackupStatus::last_backup_at),
                          json::field("backupCount", &BackupStatus::backup_count),
                      });
  return record;
}

std::string backup_file_name(std::string_view local_date) {
  return std::string(kPrefix) + std::string(local_date) + std::string(kSuffix);
}

// The part between the affixes is not checked, so a file such as "quillmere-old.db" is counted and
// can be pruned too. "quillmere-2024-05-01.db.tmp" fails on the suffix, which keeps temporary
// copies out.
bool is_backup_file_name(std::string_view name) {
  return is_valid_utf8(name) && name.starts_with(kPrefix) && name.ends_with(kSuffix);
}

// The connection must not be inside a transaction, as SQLite refuses VACUUM there. The first copy
// of a date stands: later calls that day skip the copying and only prune. The same happens when
// the database file does not exist.
Status make_daily_backup(sqlite3* conn, const fs::path& db_path, const fs::path& backup_dir,
                         std::string_view local_date) {
  if (Status made = create_private_dirs(backup_dir); !made) {
    return err("create backup dir: " + made.error());
  }
  const fs::path target = backup_dir / backup_file_name(local_date);
  if (!exists_no_follow(target) && exists_no_follow(db_path)) {
    const fs::path temp = backup_dir / (backup_file_name(local_date) + ".tmp");
    // A leftover of an interrupted run would make the copy fail.
    remove_ignoring_errors(temp);
    // SQLite accepts an existing empty file; creating it ourselves fixes its mode before any data.
    if (Status created = create_private_file(temp); !created) {
      return err("vacuum backup: " + created.error());
    }
    if (Status copied = vacuum_into(conn, temp); !copied) {
      remove_ignoring_errors(temp);
      return copied;
    }
    std::error_code ec;
    // Both names lie in the same folder, so the rename stays on one file system and the final name
    // appears only once the copy is complete.
    fs::rename(temp, target, ec);
    if (ec) {
      remove_ignoring_errors(temp);
      return err("finalize backup rename: " + ec.message());
    }
  }
  return prune_old_backups(backup_dir);
}

Status prune_old_backups(const fs::path& backup_dir) {
  Result<std::vector<std::string>> names = list_backup_names(backup_dir);
  if (!names) return err("read backup dir: " + names.error());
  // The comparison comes first because the sizes are unsigned and a plain subtraction would wrap
  // with fewer than seven files. With 9 backups the surplus is 2, so indexes 0 and 1, the oldest,
  // are deleted.
  const std::size_t surplus = names->size() > kBackupsKept ? names->size() - kBackupsKept : 0;
  for (std::size_t i = 0; i < surplus; ++i) remove_ignoring_errors(backup_dir / (*names)[i]);
  return ok_status();
}

BackupStatus read_backup_status(sqlite3* conn, const fs::path& db_path,
                                const std::optional<fs::path>& backup_dir) {
  BackupStatus status;
  status.db_ok = connection_answers(conn);
  status.db_path = utf8_lossy(db_path.native());
  if (!backup_dir) return status;
  // A missing or unreadable folder reads as one without backups.
  Result<std::vector<std::string>> names = list_backup_names(*backup_dir);
  if (!names || names->empty()) return status;
  // Reached only with at least one name, so back() is valid; the last name in the sorted list is
  // the newest. Otherwise the count stays 0 and the date stays unset.
  status.backup_count = names->size();
  status.last_backup_at = strip_backup_affixes(names->back());
  return status;
}

}  // namespace qm
