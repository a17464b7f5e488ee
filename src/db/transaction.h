#pragma once

#include "db/sqlite.h"
#include "support/result.h"

#include <functional>
#include <string_view>

namespace qm::db {

// Runs body between "BEGIN IMMEDIATE" and "COMMIT", rolling back after any failure (a failed
// ROLLBACK is ignored). Failures of the two words read "{context}: {error}". Immediate, because a
// transaction that reads before it writes cannot wait for another connection's write lock: it
// would fail at once with "database is locked". Inside an open transaction the body runs under a
// savepoint instead, and a failure undoes only the body's writes.
Status in_transaction(Connection& conn, std::string_view begin_context, std::string_view commit_context,
                      const std::function<Status()>& body);

// Holds one read transaction over a run of reads: one snapshot for all of them, and one lock of
// the shared WAL index instead of one per statement. Inside an open transaction it does nothing;
// when the read transaction cannot begin, the reads run on their own.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(Connection& conn);
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;
  ~ReadSnapshot();

 private:
  Connection& conn_;
  bool began_ = false;
};

}  // namespace qm::db
