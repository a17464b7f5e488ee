#include "db/transaction.h"

namespace qm::db {

Status in_transaction(Connection& conn, std::string_view begin_context, std::string_view commit_context,
                      const std::function<Status()>& body) {
  if (auto begun = conn.exec("BEGIN IMMEDIATE"); !begun) return with_context(begin_context, begun.error());
  if (auto done = body(); !done) {
    (void)conn.exec("ROLLBACK");
    return done;
  }
  if (auto committed = conn.exec("COMMIT"); !committed) {
    if (conn.in_transaction()) (void)conn.exec("ROLLBACK");
    return with_context(commit_context, committed.error());
  }
  return ok_status();
}

}  // namespace qm::db
