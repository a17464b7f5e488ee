#pragma once

#include "api_server/agents/ai_squad.h"
#include "api_server/routes/list_answers.h"
#include "api_server/shared_handles.h"
#include "api_server/transport/handler_slot.h"
#include "api_server/transport/server_lifecycle.h"
#include "db/settings.h"
#include "support/result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace qm::api {

// The local API's lifecycle object, created once at start-up and kept as shared state: it
// starts, restarts and stops the server as the settings say, and holds the agent sessions and
// the callbacks through which the server has the core tell the windows about changes.
//
// Callers hold no database lock while calling sync, stop or status. The callbacks run on the
// API's connection threads with no lock of the database held, before the reply is written.
class ApiServerState {
 public:
  ApiServerState(std::filesystem::path data_dir, SharedDb db, ChangeCallback notifier);
  ~ApiServerState();
  ApiServerState(const ApiServerState&) = delete;
  ApiServerState& operator=(const ApiServerState&) = delete;

  void set_attention_handler(PayloadCallback callback);
  void set_activity_handler(PayloadCallback callback);

  // Reads aiApiEnabled, aiApiPort and aiApiToken.
  Status sync(const Settings& settings);
  void stop();
  ApiStatus status() const;

  const SharedAiSquad& ai_squad() const { return ai_squad_; }
  // Connection threads alive now (for tests and benchmarks).
  std::size_t live_connections() const { return lifecycle_->live_connections(); }
  std::size_t waiting_reply_bytes() const { return lifecycle_->waiting_reply_bytes(); }

 private:
  ConnectionContext context_for(const std::string& token, std::uint16_t port) const;

  SharedDb db_;
  SharedAiSquad ai_squad_;
  SharedListAnswers list_answers_ = std::make_shared<ListAnswers>();
  ChangeCallback notifier_;
  SharedHandlerSlot attention_ = std::make_shared<HandlerSlot>();
  SharedHandlerSlot activity_ = std::make_shared<HandlerSlot>();
  std::unique_ptr<ServerLifecycle> lifecycle_;
};

}  // namespace qm::api
