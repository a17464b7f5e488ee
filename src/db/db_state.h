#pragma once

#include "db/database.h"
#include "support/poisonable_mutex.h"

#include <memory>

namespace qm {

inline constexpr const char* kDbLockPoisoned = "db lock poisoned";
// What users of the store find once the application has closed it on its way out.
inline constexpr const char* kDbClosed = "database closed";

// The one database connection behind one mutex, shared by reference count between the shell's
// state registry, the API server and the background threads. An exception escaping while the
// lock is held poisons it for good: commands then fail with "db lock poisoned" and background
// users skip their work.
using DbState = PoisonableMutex<Database>;

inline std::shared_ptr<DbState> make_db_state(Database db) {
  return std::make_shared<DbState>(std::move(db), kDbLockPoisoned);
}

}  // namespace qm
