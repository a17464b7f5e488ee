// Round trips of the local API beside a bare loopback TCP exchange of the same size.
//
// Sequential: one connection per request, as the API's clients make them. Concurrent: wrk with
// 64 connections against the health and list routes. Prints one line per measurement and the
// ratios; exits 0 whatever the numbers (targets are read by people, not asserted).
#include "api_server/api_server_state.h"
#include "api_server/transport/listener.h"
#include "api_server/transport/socket.h"
#include "bare_server.h"
#include "tests/support/temp_dir.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

int connect_to(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One request on a fresh connection, read until the server closes; the reply's size.
std::size_t round_trip(std::uint16_t port, const std::string& request) {
  int fd = connect_to(port);
  if (fd < 0) return 0;
  (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  char buffer[65536];
  std::size_t total = 0;
  for (;;) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return total;
}

// A minimal valid HTTP reply of exactly `size` bytes, so wrk can count it.
std::string bare_reply_of_size(std::size_t size) {
  std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: ";
  for (std::size_t body = size > head.size() + 8 ? size - head.size() - 8 : 0;; ++body) {
    std::string reply = head + std::to_string(body) + "\r\n\r\n" + std::string(body, 'x');
    if (reply.size() >= size) return reply;
  }
}

std::string request_for(const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + std::string(kToken) +
         "\r\n\r\n";
}

double mean_micros(std::uint16_t port, const std::string& request, int count) {
  for (int i = 0; i < 50; ++i) round_trip(port, request);  // warm up
  auto start = Clock::now();
  for (int i = 0; i < count; ++i) round_trip(port, request);
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
}

// The same with `before` run ahead of each request, outside the time.
template <class Before>
double mean_micros_after(std::uint16_t port, const std::string& request, int count, Before before) {
  for (int i = 0; i < 50; ++i) round_trip(port, request);  // warm up
  Clock::duration spent{};
  for (int i = 0; i < count; ++i) {
    before();
    auto start = Clock::now();
    round_trip(port, request);
    spent += Clock::now() - start;
  }
  return std::chrono::duration<double, std::micro>(spent).count() / count;
}

double wrk_requests_per_second(std::uint16_t port, const std::string& target) {
  std::string command = "wrk -t4 -c64 -d5s -H 'Authorization: Bearer " + std::string(kToken) +
                        "' http://127.0.0.1:" + std::to_string(port) + target + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  char line[512];
  double rate = 0;
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::sscanf(line, "Requests/sec: %lf", &rate);
  }
  ::pclose(pipe);
  return rate;
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
  namespace fs = std::filesystem;
  const qm::testing::TempDir scratch;
  const fs::path dir = scratch.path() / "data";
  auto opened = qm::Database::open(dir);
  if (!opened) {
    std::fprintf(stderr, "open database: %s\n", opened.error().c_str());
    return 1;
  }
  auto db =
      std::make_shared<qm::PoisonableMutex<qm::Database>>(std::move(opened.value()), "db lock poisoned");
  {
    auto guard = db->lock();
    for (int i = 0; i < 20; ++i) {
      qm::CreateTaskInput input;
      input.title = "Task " + std::to_string(i);
      input.scheduled_date = "2025-03-01";
      (void)(*guard)->create_task_with_subtasks(input, {"step one", "step two"});
    }
  }
  qm::api::ApiServerState api(dir, db, [] {});
  qm::Settings settings;
  settings.ai_api_port = 0;
  settings.ai_api_token = kToken;
  if (auto started = api.sync(settings); !started) {
    std::fprintf(stderr, "start: %s\n", started.error().c_str());
    return 1;
  }
  const std::uint16_t port = *api.status().port;

  struct Target {
    const char* name;
    std::string path;
  };
  const Target targets[] = {{"health", "/api/v1/health"}, {"list one day", "/api/v1/tasks?date=2025-03-01"}};
  constexpr int kSequential = 500;
  for (const Target& t : targets) {
    const std::string request = request_for(t.path);
    std::size_t reply_size = round_trip(port, request);
    qm::bench::BareServer bare(bare_reply_of_size(reply_size));
    double api_us = mean_micros(port, request, kSequential);
    double bare_us = mean_micros(bare.port(), request, kSequential);
    std::printf("%-13s sequential: api %.1f us, bare %.1f us, ratio %.2f (reply %zu bytes)\n", t.name, api_us,
                bare_us, api_us / bare_us, reply_size);
    double api_rate = wrk_requests_per_second(port, t.path);
    double bare_rate = wrk_requests_per_second(bare.port(), t.path);
    std::printf("%-13s 64 connections: api %.0f req/s, bare %.0f req/s, ratio %.2f\n", t.name, api_rate,
                bare_rate, bare_rate > 0 ? bare_rate / api_rate : 0.0);
  }
  // A list that changed since the last request is read from the store again: a row is touched
  // (its values kept) before each request, outside the time.
  {
    const std::string request = request_for(targets[1].path);
    qm::bench::BareServer bare(bare_reply_of_size(round_trip(port, request)));
    auto touch = [&] {
      auto guard = db->lock();
      (void)(*guard)->conn().exec("UPDATE tasks SET title = title WHERE rowid = 1");
    };
    double api_us = mean_micros_after(port, request, kSequential, touch);
    double bare_us = mean_micros_after(bare.port(), request, kSequential, touch);
    std::printf("%-13s sequential, read anew each time: api %.1f us, bare %.1f us, ratio %.2f\n",
                "list one day", api_us, bare_us, api_us / bare_us);
  }
  api.stop();
  return 0;
}
