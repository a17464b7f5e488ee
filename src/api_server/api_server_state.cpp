/*
 * Ties the database, the agent sessions and the change callbacks to the server's lifecycle. The
 * lifecycle object calls back into context_for with a token and port, and gets a bundle of handles
 * through which connections route requests and report changes.
 */
#include "api_server/api_server_state.h"

#include "api_server/routes/dispatch.h"

namespace qm::api {

namespace {

// The agent sessions keep time by the clock the store was opened with.
const Clock& store_clock(const SharedDb& db) {
  auto guard = db->lock();
  // If the lock cannot be had, the system clock stands in, so construction still goes on.
  return guard ? (*guard)->clock() : system_clock();
}

}  // namespace

// The clock is taken from db_, not from the parameter, which has been moved from by then; this
// relies on db_ being declared before ai_squad_. The lifecycle comes last because its callback
// reads the other members.
ApiServerState::ApiServerState(std::filesystem::path data_dir, SharedDb db, ChangeCallback notifier)
    : db_(std::move(db)), ai_squad_(make_shared_ai_squad(store_clock(db_))), notifier_(std::move(notifier)) {
  lifecycle_ = std::make_unique<ServerLifecycle>(
      std::move(data_dir),
      [this](const std::string& token, std::uint16_t port) { return context_for(token, port); });
}

// The lifecycle goes first, while the members its callback reads still exist.
ApiServerState::~ApiServerState() { lifecycle_.reset(); }

// Contexts share the slot, not the callback, so a handler may be set after contexts were handed
// out.
void ApiServerState::set_attention_handler(PayloadCallback callback) { attention_->set(std::move(callback)); }

void ApiServerState::set_activity_handler(PayloadCallback callback) { activity_->set(std::move(callback)); }

Status ApiServerState::sync(const Settings& settings) {
  return lifecycle_->sync({settings.ai_api_enabled, settings.ai_api_port, settings.ai_api_token});
}

void ApiServerState::stop() { lifecycle_->stop(); }

ApiStatus ApiServerState::status() const { return lifecycle_->status(); }

ConnectionContext ApiServerState::context_for(const std::string& token, std::uint16_t port) const {
  ConnectionContext context;
  // Connections keep their own copies of the handles: they may outlive a restart or this state.
  context.dispatch = [db = db_, answers = list_answers_, ai_squad = ai_squad_](const RouteRequest& request) {
    return dispatch_route(request, db, *answers, ai_squad);
  };
  // Takes no agent sessions, since no agent route is answered at once.
  context.dispatch_at_once = [db = db_, answers = list_answers_](const RouteRequest& request) {
    return dispatch_without_waiting(request, db, *answers);
  };
  context.notifier = notifier_;
  context.attention = attention_;
  context.activity = activity_;
  context.token = token;
  context.port = port;
  return context;
}

}  // namespace qm::api
