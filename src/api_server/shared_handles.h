#pragma once

#include "api_server/agents/ai_squad.h"
#include "db/database.h"
#include "support/poisonable_mutex.h"

#include <memory>

namespace qm::api {

// The one Database behind its lock: the same object the application core's DbState is.
using SharedDb = std::shared_ptr<PoisonableMutex<Database>>;

}  // namespace qm::api
