#include "db/transaction.h"

namespace qm::db {

namespace {

// The transaction words run as kept statements: a batch runs them once per item.
Status run_word(Connection& conn, const char* sql) { return execute(conn, sql); }

// Inside an open transaction the body runs under a savepoint: its failure undoes only its own
// writes and the outer transaction goes on.
Status in_savepoint(Connection& conn, std::string_view begin_context, const std::function<Status()>& body) {
  if (auto begun = run_word(conn, "SAVEPOINT nested_write"); !begun)
    return with_context(begin_context, begun.error());
  if (auto done = body(); !done) {
    (void)run_word(conn, "ROLLBACK TO nested_write");
    (void)run_word(conn, "RELEASE nested_write");
    return done;
  }
  (void)run_word(conn, "RELEASE nested_write");
  return ok_status();
}

}  // namespace

Status in_transaction(Connection& conn, std::string_view begin_context, std::string_view commit_context,
                      const std::function<Status()>& body) {
  if (conn.in_transaction()) return in_savepoint(conn, begin_context, body);
  if (auto begun = run_word(conn, "BEGIN IMMEDIATE"); !begun)
    return with_context(begin_context, begun.error());
  if (auto done = body(); !done) {
    (void)run_word(conn, "ROLLBACK");
    return done;
  }
  if (auto committed = run_word(conn, "COMMIT"); !committed) {
    if (conn.in_transaction()) (void)run_word(conn, "ROLLBACK");
    return with_context(commit_context, committed.error());
  }
  return ok_status();
}

ReadSnapshot::ReadSnapshot(Connection& conn) : conn_(conn) {
  began_ = !conn_.in_transaction() && run_word(conn_, "BEGIN").ok();
}

ReadSnapshot::~ReadSnapshot() {
  if (began_ && !run_word(conn_, "COMMIT").ok() && conn_.in_transaction()) (void)run_word(conn_, "ROLLBACK");
}

}  // namespace qm::db
