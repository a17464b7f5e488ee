#include "lib/api_startup.h"

#include "api_server/api_server_state.h"
#include "commands/events.h"
#include "support/json_text.h"

#include <atomic>
#include <cstdio>

namespace qm {
namespace {

inline constexpr const char* kAiActivity = "ai-activity";
inline constexpr const char* kFocusAttentionPulse = "focus-attention-pulse";

// Connection threads may still finish a request while the program ends: once the exit event
// has come, their events are dropped instead of reaching a shell that is going away.
struct ApiEventGate {
  std::atomic<bool> open{true};
};

}  // namespace

void start_api_server(shell::App& app, const std::filesystem::path& data_dir, std::shared_ptr<DbState> db,
                      const Settings& settings) {
  auto gate = std::make_shared<ApiEventGate>();
  shell::App* shell_app = &app;
  auto api = std::make_shared<api::ApiServerState>(data_dir, std::move(db), [gate, shell_app] {
    if (gate->open) emit_tasks_updated(*shell_app);
  });
  api->set_attention_handler([gate, shell_app](const json::Text& pulse) {
    if (gate->open) (void)shell_app->events().emit(kFocusAttentionPulse, pulse);
  });
  api->set_activity_handler([gate, shell_app](const json::Text& item) {
    if (gate->open) (void)shell_app->events().emit(kAiActivity, item);
  });
  if (Status started = api->sync(settings); !started) {
    std::fprintf(stderr, "AI API server startup warning: %s\n", started.error().c_str());
  }
  app.manage<ApiEventGate>(gate);
  app.manage<api::ApiServerState>(api);
}

void stop_api_server(shell::App& app) {
  if (auto gate = app.states().get<ApiEventGate>()) gate->open = false;
  if (auto api = app.states().get<api::ApiServerState>()) api->stop();
}

}  // namespace qm
