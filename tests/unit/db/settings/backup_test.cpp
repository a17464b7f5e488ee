/*
 * Makes daily copies of a live SQLite database and checks the copies and the status summary of
 * their folder. The fixture opens a three-row WAL database in a temporary directory; the tests
 * pass its connection, its path, a folder and a day string to make_daily_backup, then inspect the
 * result through file names, permission bits and a second read-only connection. The day is an
 * argument, so file names do not depend on the clock. Many folders are filled with empty
 * placeholder files, which works because pruning and counting are expected to go by name, not
 * content.
 */
#include "db/backup.h"

#include "support/json_record.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace qm {
namespace {

namespace fs = std::filesystem;

// A live database with a few rows, opened as the store opens it (WAL mode).
class LiveDb {
 public:
  explicit LiveDb(const fs::path& path) : path_(path) {
    // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_EQ(sqlite3_open(path.c_str(), &conn_), SQLITE_OK);
    // The connection stays open afterwards, so these rows may still be in the WAL file when a copy
    // is made; copying the main file alone could miss them.
    exec(
        "PRAGMA journal_mode=WAL; CREATE TABLE t (id TEXT PRIMARY KEY, n INTEGER);"
        "INSERT INTO t VALUES ('a', 1), ('b', 2), ('c', 3);");
  }
  ~LiveDb() { sqlite3_close(conn_); }
  // A failed ASSERT here leaves exec but not the calling test, which goes on with the failure
  // recorded.
  void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(conn_, sql, nullptr, nullptr, nullptr), SQLITE_OK); }
  sqlite3* conn() const { return conn_; }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  sqlite3* conn_ = nullptr;
};

// Gives table t as "id=n" strings in id order. A file that cannot be opened or has no such table
// yields an empty list, so a broken copy shows as a mismatch in the caller.
std::vector<std::string> rows_of(const fs::path& file) {
  sqlite3* conn = nullptr;
  std::vector<std::string> rows;
  if (sqlite3_open_v2(file.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(conn, "SELECT id || '=' || n FROM t ORDER BY id", -1, &stmt, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
      }
    }
    // After a failed prepare the statement is still null, and finalizing null does nothing.
    sqlite3_finalize(stmt);
  }
  // Needed after a failed open too, because SQLite usually hands out a handle even then.
  sqlite3_close(conn);
  return rows;
}

// A set, because directory iteration has no defined order. A missing folder throws and fails the
// test.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

unsigned mode_of(const fs::path& p) {
  // Zeroed first, so a failed stat gives mode 0, which matches neither expected mode.
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777u;
}

// Creates or truncates the file; the temporary stream is closed at the end of the statement, so
// the content is written before the next step.
void touch(const fs::path& p, const std::string& content = "") { std::ofstream(p) << content; }

class BackupTest : public ::testing::Test {
 protected:
  // Declared first because the two members below build their paths from it, and destroyed last,
  // after the database is closed.
  testing::TempDir tmp;
  // Just a path: the folder does not exist until a test or make_daily_backup creates it.
  fs::path backups = tmp.path() / "backups";
  LiveDb db{tmp.path() / "quillmere.db"};
};

TEST_F(BackupTest, OneCopyPerDayOpenableWithTheSameRowsAndPrivate) {
  ASSERT_TRUE(make_daily_backup(db.conn(), db.path(), backups, "2026-03-05").ok());
  const fs::path copy = backups / "quillmere-2026-03-05.db";
  // Comparing the whole set also shows that no temporary file stays beside the copy.
  EXPECT_EQ(names_in(backups), std::set<std::string>{"quillmere-2026-03-05.db"});
  EXPECT_EQ(rows_of(copy), (std::vector<std::string>{"a=1", "b=2", "c=3"}));
  EXPECT_EQ(mode_of(copy), 0600u);
  EXPECT_EQ(mode_of(backups), 0700u);

  // The day's copy is never rewritten, whatever changed since.
  db.exec("INSERT INTO t VALUES ('d', 4)");
  ASSERT_TRUE(make_daily_backup(db.conn(), db.path(), backups, "2026-03-05").ok());
  EXPECT_EQ(names_in(backups), std::set<std::string>{"quillmere-2026-03-05.db"});
  // Three rows while the live table now has four: the second call succeeded without copying.
  EXPECT_EQ(rows_of(copy).size(), 3u);

  ASSERT_TRUE(make_daily_backup(db.conn(), db.path(), backups, "2026-03-06").ok());
  EXPECT_EQ(rows_of(backups / "quillmere-2026-03-06.db").size(), 4u);
}

TEST_F(BackupTest, StaleTemporaryFileIsReplacedAndNeverCounted) {
  fs::create_directories(backups);
  touch(backups / "quillmere-2026-03-05.db.tmp", "half a copy from a crash");
  EXPECT_EQ(read_backup_status(db.conn(), db.path(), backups).backup_count, 0u);

  // The leftover text is no database, so reading three rows afterwards means it was replaced
  // rather than continued.
  ASSERT_TRUE(make_daily_backup(db.conn(), db.path(), backups, "2026-03-05").ok());
  EXPECT_EQ(names_in(backups), std::set<std::string>{"quillmere-2026-03-05.db"});
  EXPECT_EQ(rows_of(backups / "quillmere-2026-03-05.db").size(), 3u);
}

TEST_F(BackupTest, PathsWithQuotesAndNonUtf8BytesAreCopiedToTheSameFile) {
  // A quote would end an SQL string literal if the path were pasted into a statement. The second
  // literal is split because "\xfe" followed by "b" would be read as one longer hex escape.
  for (const std::string& folder : {std::string("it's backups"), std::string("raw\xff\xfe"
                                                                             "bytes")}) {
    const fs::path dir = tmp.path() / folder;
    ASSERT_TRUE(make_daily_backup(db.conn(), db.path(), dir, "2026-03-05").ok()) << folder;
    EXPECT_EQ(names_in(dir), std::set<std::string>{"quillmere-2026-03-05.db"}) << folder;
    EXPECT_EQ(rows_of(dir / "quillmere-2026-03-05.db").size(), 3u) << folder;
  }
}

TEST_F(BackupTest, PruningKeepsTheNewestSeven) {
  fs::create_directories(backups);
  // Ten dated files, "zeta" and the new copy make twelve candidates. The seven highest names stay,
  // zeta and days 15 to 20, so days 10 to 14 go.
  for (int day = 10; day < 20; ++day) touch(backups / ("quillmere-2026-01-" + std::to_string(day) + ".db"));
  touch(backups / "quillmere-zeta.db");  // letters sort after digits: the newest name
  touch(backups / "notes.txt");          // not ours: never touched
  touch(backups / "quillmere-2026-01-01.db.tmp");

  ASSERT_TRUE(make_daily_backup(db.conn(), db.path(), backups, "2026-01-20").ok());
  EXPECT_EQ(
      names_in(backups),
      (std::set<std::string>{"quillmere-2026-01-15.db", "quillmere-2026-01-16.db", "quillmere-2026-01-17.db",
                             "quillmere-2026-01-18.db", "quillmere-2026-01-19.db", "quillmere-2026-01-20.db",
                             "quillmere-zeta.db", "notes.txt", "quillmere-2026-01-01.db.tmp"}));

  const BackupStatus status = read_backup_status(db.conn(), db.path(), backups);
  EXPECT_EQ(status.backup_count, 7u);
  // The value is the part of the name between "quillmere-" and ".db", taken without checking that
  // it is a date.
  EXPECT_EQ(status.last_backup_at, "zeta");
}

TEST_F(BackupTest, NoCopyWithoutADatabaseFileButPruningStillRuns) {
  fs::create_directories(backups);
  // Nine files and no new copy, so pruning has to remove two to reach seven.
  for (int day = 10; day < 19; ++day) touch(backups / ("quillmere-2026-01-" + std::to_string(day) + ".db"));
  ASSERT_TRUE(make_daily_backup(db.conn(), tmp.path() / "missing.db", backups, "2026-01-20").ok());
  EXPECT_FALSE(fs::exists(backups / "quillmere-2026-01-20.db"));
  EXPECT_EQ(read_backup_status(db.conn(), db.path(), backups).backup_count, 7u);
}

TEST_F(BackupTest, FolderThatCannotBeCreatedStopsBeforeAnyCopy) {
  // A regular file where a parent folder is needed makes creation fail whatever the user's
  // permissions.
  touch(tmp.path() / "blocker");
  const Status made =
      make_daily_backup(db.conn(), db.path(), tmp.path() / "blocker" / "backups", "2026-01-20");
  ASSERT_FALSE(made.ok());
  EXPECT_TRUE(made.error().starts_with("create backup dir: ")) << made.error();
}

TEST_F(BackupTest, StatusOfMissingEmptyAndFilledFolders) {
  const BackupStatus missing = read_backup_status(db.conn(), db.path(), backups);
  EXPECT_EQ(missing, (BackupStatus{true, db.path().string(), std::nullopt, 0}));
  // No folder given, a folder that does not exist and an empty one all give the same status.
  EXPECT_EQ(read_backup_status(db.conn(), db.path(), std::nullopt), missing);

  fs::create_directories(backups);
  EXPECT_EQ(read_backup_status(db.conn(), db.path(), backups), missing);

  touch(backups / "quillmere-2026-01-02.db");
  touch(backups / "quillmere-2026-01-03.db");
  const BackupStatus two = read_backup_status(db.conn(), db.path(), backups);
  EXPECT_EQ(two, (BackupStatus{true, db.path().string(), "2026-01-03", 2}));
  // An absent backup time is written as null, not left out.
  EXPECT_EQ(json::write_text(BackupStatus{false, "/d/q.db", std::nullopt, 0}),
            R"({"dbOk":false,"dbPath":"/d/q.db","lastBackupAt":null,"backupCount":0})");
}

TEST_F(BackupTest, StatusWithoutAConnectionStillSummarisesTheFolder) {
  fs::create_directories(backups);
  touch(backups / "quillmere-2026-01-02.db");
  // A null connection affects the database flag alone; path, count and latest name are still
  // filled in.
  const BackupStatus status = read_backup_status(nullptr, db.path(), backups);
  EXPECT_FALSE(status.db_ok);
  EXPECT_EQ(status.db_path, db.path().string());
  EXPECT_EQ(status.backup_count, 1u);
  EXPECT_EQ(status.last_backup_at, "2026-01-02");
}

}  // namespace
}  // namespace qm
