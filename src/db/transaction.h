#pragma once

#include "db/sqlite.h"
#include "support/result.h"

#include <functional>
#include <string_view>

namespace qm::db {

// Runs body between "BEGIN IMMEDIATE" and "COMMIT", rolling back after any failure (a failed
// ROLLBACK is ignored). Immediate: a transaction that reads before it writes could not wait for
// another connection's write lock and would fail at once with "database is locked". Failures of the two words
// read "{context}: {error}".
Status in_transaction(Connection& conn, std::string_view begin_context, std::string_view commit_context,
                      const std::function<Status()>& body);

// "{context}: {error}"
inline Error with_context(std::string_view context, const std::string& error) {
  return err(std::string(context) + ": " + error);
}

}  // namespace qm::db
