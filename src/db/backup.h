#pragma once

#include "support/json_record_fwd.h"
#include "support/result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace qm {

// Database health and a summary of the backup folder, as the settings screen shows it.
struct BackupStatus {
  bool db_ok = false;
  std::string db_path;
  std::optional<std::string> last_backup_at;
  std::uint64_t backup_count = 0;

  bool operator==(const BackupStatus&) const = default;
};

// Written compact inside the day snapshot; nothing reads it back.
const json::Record<BackupStatus>& json_record(const BackupStatus*);

inline constexpr std::size_t kBackupsKept = 7;

// "quillmere-<date>.db", the name of the backup made on that local calendar date.
std::string backup_file_name(std::string_view local_date);

// Whether a folder entry counts as one of our backups (valid UTF-8, our prefix and suffix).
bool is_backup_file_name(std::string_view name);

// Copies the live database into `backup_dir` unless that date's copy exists, then prunes.
Status make_daily_backup(sqlite3* conn, const std::filesystem::path& db_path,
                         const std::filesystem::path& backup_dir, std::string_view local_date);

// Deletes the oldest backups until kBackupsKept remain; deletion errors are ignored.
Status prune_old_backups(const std::filesystem::path& backup_dir);

// Never fails: an unusable connection or folder shows in the fields.
BackupStatus read_backup_status(sqlite3* conn, const std::filesystem::path& db_path,
                                const std::optional<std::filesystem::path>& backup_dir);

}  // namespace qm
