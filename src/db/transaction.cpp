#include "db/transaction.h"

namespace qm::db {

namespace {

// Inside an open transaction the body runs under a savepoint: its failure undoes only its own
// writes and the outer transaction goes on.
Status in_savepoint(Connection& conn, std::string_view begin_context, const std::function<Status()>& body) {
  if (auto begun = conn.exec("SAVEPOINT nested_write"); !begun)
    return with_context(begin_context, begun.error());
  if (auto done = body(); !done) {
    (void)conn.exec("ROLLBACK TO nested_write");
    (void)conn.exec("RELEASE nested_write");
    return done;
  }
  (void)conn.exec("RELEASE nested_write");
  return ok_status();
}

}  // namespace

Status in_transaction(Connection& conn, std::string_view begin_context, std::string_view commit_context,
                      const std::function<Status()>& body) {
  if (conn.in_transaction()) return in_savepoint(conn, begin_context, body);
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
