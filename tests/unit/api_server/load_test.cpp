// Many concurrent connections and slow clients against a running server.
#include "api_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace qm::api {
namespace {

std::size_t thread_count() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Waits (bounded) until the process is back at `baseline` threads.
bool returns_to(std::size_t baseline) {
  for (int i = 0; i < 200; ++i) {
    if (thread_count() <= baseline) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void raise_descriptor_limit(rlim_t wanted) {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur < wanted) {
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

class Load : public testing::ApiFixture {};

TEST_F(Load, ThousandConcurrentConnectionsEachGetTheirAnswer) {
  raise_descriptor_limit(4096);
  const std::size_t baseline = thread_count();
  constexpr int kConnections = 1000;
  std::vector<int> sockets;
  const std::string request = testing::http_request("GET", "/api/v1/health", testing::kFixtureToken);
  for (int i = 0; i < kConnections; ++i) {
    int fd = testing::connect_loopback(port_);
    testing::send_all(fd, request);
    sockets.push_back(fd);
  }
  int answered = 0;
  for (int fd : sockets) {
    if (testing::parse_reply(testing::read_until_close(fd)).status == 200) ++answered;
  }
  EXPECT_EQ(answered, kConnections);
  EXPECT_TRUE(returns_to(baseline)) << thread_count() << " threads, baseline " << baseline;
  EXPECT_EQ(api_->live_connections(), 0u);
}

TEST_F(Load, SlowHeaderClientsDoNotHoldUpOthers) {
  const std::size_t baseline = thread_count();
  std::vector<int> slow;
  for (int i = 0; i < 50; ++i) {
    int fd = testing::connect_loopback(port_);
    testing::send_all(fd, "GET /api/v1/health HTTP/1.1\r\nX-Slow: ");
    slow.push_back(fd);
  }
  // Keep them trickling for a while; meanwhile a normal request is answered at once.
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    while (!stop) {
      for (int fd : slow) ::send(fd, "a", 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  for (int i = 0; i < 1000 && api_->live_connections() < 50; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(api_->live_connections(), 50u);  // every slow client is open now
  auto reply = call("GET", "/api/v1/health");
  EXPECT_EQ(reply.status, 200);
  stop = true;
  trickle.join();
  for (int fd : slow) ::close(fd);
  EXPECT_TRUE(returns_to(baseline)) << thread_count() << " threads, baseline " << baseline;
  EXPECT_TRUE(testing::eventually([&] { return api_->live_connections() == 0; }));
}

// Clients that never read hold their answers; the same large list is one copy for all of them.
TEST_F(Load, ClientsThatNeverReadShareOneCopyOfTheSameLargeList) {
  // Larger than the socket buffers of both ends, so most of each answer waits in the server.
  for (int round = 0; round < 3; ++round) {
    std::string batch = "[";
    for (int i = 0; i < 190; ++i) {
      batch += std::string(i ? "," : "") + R"({"title":")" +
               std::string(20000, static_cast<char>('a' + i % 26)) + R"("})";
    }
    ASSERT_EQ(call("POST", "/api/v1/tasks/batch", batch + "]").status, 201);
  }
  const std::size_t body = call("GET", "/api/v1/tasks").body.size();
  ASSERT_GT(body, std::size_t{10} << 20);

  std::vector<int> never_read;
  for (int i = 0; i < 8; ++i) {
    int fd = testing::connect_loopback(port_);
    int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    testing::send_all(fd, testing::http_request("GET", "/api/v1/tasks", testing::kFixtureToken));
    std::string head;
    char c = 0;
    while (head.find("\r\n\r\n") == std::string::npos && ::recv(fd, &c, 1, 0) == 1) head += c;
    ASSERT_EQ(head.substr(0, 15), "HTTP/1.1 200 OK") << i;  // its answer is made and waits
    never_read.push_back(fd);
  }
  EXPECT_GE(api_->waiting_reply_bytes(), body);
  EXPECT_LT(api_->waiting_reply_bytes(), 2 * body);
  for (int fd : never_read) ::close(fd);
  EXPECT_TRUE(testing::eventually([&] { return api_->waiting_reply_bytes() == 0; }));
}

TEST_F(Load, HealthAnswersWhileEveryWorkerWaitsForTheDatabase) {
  std::vector<int> waiting;
  {
    auto held = db_->lock();  // as a long write of the desktop would
    ASSERT_TRUE(held.ok());
    // More lists than there are workers: each one that reaches a worker blocks it.
    const std::string list = testing::http_request("GET", "/api/v1/tasks", testing::kFixtureToken);
    for (int i = 0; i < 16; ++i) {
      int fd = testing::connect_loopback(port_);
      testing::send_all(fd, list);
      waiting.push_back(fd);
    }
    auto reply = call("GET", "/api/v1/health");
    EXPECT_EQ(reply.status, 200) << reply.head;
  }
  for (int fd : waiting) EXPECT_EQ(testing::parse_reply(testing::read_until_close(fd)).status, 200);
}

}  // namespace
}  // namespace qm::api
