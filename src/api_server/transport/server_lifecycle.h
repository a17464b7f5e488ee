#pragma once

#include "api_server/transport/connection.h"
#include "api_server/transport/listener.h"
#include "support/result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qm::api {

// The three settings the server follows.
struct ApiServerSettings {
  bool enabled = true;
  std::uint16_t port = 21740;
  std::string token;
};

struct ApiStatus {
  bool running = false;
  std::optional<std::uint16_t> port;
};

// Builds what every connection of a server started with this token on this port shares.
using ContextFactory = std::function<ConnectionContext(const std::string& token, std::uint16_t port)>;

// Starts, restarts and stops the listener and keeps the discovery file in line with it.
class ServerLifecycle {
 public:
  ServerLifecycle(std::filesystem::path data_dir, ContextFactory make_context);
  ~ServerLifecycle();
  ServerLifecycle(const ServerLifecycle&) = delete;
  ServerLifecycle& operator=(const ServerLifecycle&) = delete;

  Status sync(const ApiServerSettings& settings);
  void stop();
  ApiStatus status() const;

  // Connections open across every server this object started.
  std::size_t live_connections() const;
  // Bytes of answers waiting for their readers, each shared body once.
  std::size_t waiting_reply_bytes() const;

 private:
  struct RunningServer {
    std::string token;
    ShutdownFlag shutdown;
    std::uint16_t requested_port = 0;
    std::uint16_t port = 0;
  };

  Status start(const ApiServerSettings& settings);
  void stop_locked_call();

  std::filesystem::path data_dir_;
  ContextFactory make_context_;
  // Orders whole sync and stop calls, so two overlapping starts cannot leave a listener running
  // that nothing records. Never held with the database lock (callers release it first).
  std::mutex lifecycle_mutex_;
  // Guards only `server_`, for a comparison, a take or a store.
  mutable std::mutex server_mutex_;
  std::optional<RunningServer> server_;
  SharedTally live_ = std::make_shared<ConnectionTally>();
};

}  // namespace qm::api
