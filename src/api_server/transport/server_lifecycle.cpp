/*
 * Turns settings into a running or stopped loopback server. A start binds a port, writes the
 * discovery file, builds the shared context and gives the listener to a detached loop thread; a
 * stop raises the shared signal, waits for the listener to close and removes the file. Whole sync
 * and stop calls run one at a time, while the server record has its own briefly held lock, so
 * status can answer during a slow start or stop. The connection tally belongs to this object, so
 * its counts carry on across restarts.
 */
#include "api_server/transport/server_lifecycle.h"

#include "api_server/discovery_file.h"
#include "api_server/transport/connection_loop.h"
#include "api_server/transport/text_util.h"

#include <system_error>
#include <thread>
#include <unistd.h>

namespace qm::api {
namespace {

// Both ends of the range are tried: from 21740 that is up to 21 ports, the last being 21760.
constexpr int kPortSpan = 20;

struct BoundListener {
  Socket socket;
  std::uint16_t port = 0;
};

Result<BoundListener> bind_in_range(std::uint16_t first) {
  // Worked out in int, so a first port of 65530 is capped at 65535 instead of wrapping. The loop
  // counter is int too, since a 16-bit one could never pass 65535.
  const int last = std::min(65535, first + kPortSpan);
  for (int port = first; port <= last; ++port) {
    auto bound = bind_loopback_listener(static_cast<std::uint16_t>(port));
    if (!bound.ok()) continue;
    auto actual = local_port(*bound);
    return BoundListener{std::move(bound.value()), actual.ok() ? *actual : static_cast<std::uint16_t>(port)};
  }
  return err("无法绑定本地 AI API 端口 (" + std::to_string(first) + "..=" + std::to_string(last) + ")");
}

Result<BoundListener> bind_ephemeral() {
  auto bound = bind_loopback_listener(0);
  if (!bound.ok()) return err("bind ephemeral port: " + bound.error());
  // Port 0 lets the system choose, so the number is known only by asking the socket. A failure
  // ends the start here, whereas bind_in_range can fall back on the port it tried.
  auto actual = local_port(*bound);
  if (!actual.ok()) return err("local_addr: " + actual.error());
  return BoundListener{std::move(bound.value()), *actual};
}

std::uint32_t own_pid() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace

ServerLifecycle::ServerLifecycle(std::filesystem::path data_dir, ContextFactory make_context)
    : data_dir_(std::move(data_dir)), make_context_(std::move(make_context)) {}

ServerLifecycle::~ServerLifecycle() { stop(); }

Status ServerLifecycle::sync(const ApiServerSettings& settings) {
  std::lock_guard whole_call(lifecycle_mutex_);
  if (!settings.enabled) {
    stop_locked_call();
    return ok_status();
  }
  {
    std::lock_guard lock(server_mutex_);
    // Compares the requested port, not the bound one: if 21740 was taken and the server sits on
    // 21741, syncing the same settings again leaves it running.
    if (server_ && server_->requested_port == settings.port && server_->token == settings.token) {
      return ok_status();
    }
  }
  // Checked before the stop, so a blank token is reported while the current server keeps running.
  if (trim_whitespace(settings.token).empty()) return err("AI API token cannot be empty");
  // The old listener must be closed first, or a new token on an unchanged port would find that
  // port still held and move to the next one.
  stop_locked_call();
  return start(settings);
}

Status ServerLifecycle::start(const ApiServerSettings& settings) {
  auto bound = settings.port == 0 ? bind_ephemeral() : bind_in_range(settings.port);
  if (!bound.ok()) return std::move(bound).take_error();
  BoundListener listener = std::move(bound.value());

  if (auto made = set_nonblocking(listener.socket, true); !made) {
    return err("set nonblocking listener: " + made.error());
  }
  std::error_code created;
  std::filesystem::create_directories(data_dir_, created);
  if (created) return err("create app data dir: " + created.message());

  ApiDiscoveryFile record;
  record.port = listener.port;
  record.token = settings.token;
  record.pid = own_pid();
  if (auto written = write_discovery_file(data_dir_, record); !written) {
    return err("write api.json: " + written.error());
  }

  auto context = std::make_shared<const ConnectionContext>(make_context_(settings.token, listener.port));
  RunningServer running;
  running.token = settings.token;
  running.shutdown = std::make_shared<StopSignal>();
  running.requested_port = settings.port;
  running.port = listener.port;
  auto loop = ConnectionLoop::create(std::move(listener.socket), running.shutdown, live_, context);
  if (!loop.ok()) {
    // The discovery file is already written by now, so each later failure has to remove it again.
    remove_discovery_file(data_dir_, own_pid());
    return err("start listener: " + loop.error());
  }
  try {
    // Detached: after the stop it still serves the connections it holds, and nobody waits for that.
    std::thread([loop = std::move(loop.value())] { loop->run(); }).detach();
  } catch (const std::system_error& e) {
    remove_discovery_file(data_dir_, own_pid());
    return err(std::string("start listener thread: ") + e.what());
  }
  // Recorded only once the thread exists, so status does not report a server that failed to start.
  std::lock_guard lock(server_mutex_);
  server_ = std::move(running);
  return ok_status();
}

void ServerLifecycle::stop() {
  std::lock_guard whole_call(lifecycle_mutex_);
  stop_locked_call();
}

void ServerLifecycle::stop_locked_call() {
  std::optional<RunningServer> taken;
  {
    std::lock_guard lock(server_mutex_);
    // Takes the record out under the lock and waits after releasing it, so status is not blocked
    // until the listener closes.
    taken.swap(server_);
  }
  if (taken) {
    taken->shutdown->raise();
    taken->shutdown->wait_until_listener_closed();
  }
  remove_discovery_file(data_dir_, own_pid());
}

ApiStatus ServerLifecycle::status() const {
  std::lock_guard lock(server_mutex_);
  if (!server_) return ApiStatus{};
  return ApiStatus{true, server_->port};
}

std::size_t ServerLifecycle::live_connections() const { return live_->open.load(); }

std::size_t ServerLifecycle::waiting_reply_bytes() const { return live_->waiting->bytes(); }

}  // namespace qm::api
