// Start, restart and stop of the server and its discovery file, on real loopback ports.
#include "api_server/discovery_file.h"
#include "api_server/transport/server_lifecycle.h"
#include "api_server/transport/socket.h"
#include "tests/support/loopback_client.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qm::api {
namespace {

constexpr const char* kTokenA = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
constexpr const char* kTokenB = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";

ConnectionContext answering_context(const std::string& token, std::uint16_t port) {
  ConnectionContext context;
  context.dispatch = [](const RouteRequest& r) { return ok_response(Json{{"port", r.port}}, 200, false); };
  context.token = token;
  context.port = port;
  return context;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Finds a port p such that p..p+20 are all free right now.
// The first port the kernel hands to port-0 listeners and outgoing connections.
int ephemeral_low() {
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  int low = 32768;
  range >> low;
  return low;
}

// 21 consecutive ports, held by the returned sockets: below the ports the kernel hands out (so
// no other test's socket is given one while they are let go) and outside the app's default
// range; the first is 0 when none was found.
struct HeldRange {
  std::uint16_t first = 0;
  std::vector<Socket> sockets;
};

HeldRange hold_free_port_range() {
  constexpr int kSize = 21, kLow = 10000;
  const int span = ephemeral_low() - kSize - kLow;
  for (int i = 0; i < 400 && span > 0; ++i) {
    const int base = kLow + (static_cast<int>(::getpid() % 997) * 23 + i * 97) % span;
    if (base <= 21760 && base + kSize > 21740) continue;
    HeldRange range{static_cast<std::uint16_t>(base), {}};
    for (int p = base; p < base + kSize; ++p) {
      auto bound = bind_loopback_listener(static_cast<std::uint16_t>(p));
      if (!bound.ok()) break;
      range.sockets.push_back(std::move(bound.value()));
    }
    if (range.sockets.size() == kSize) return range;
  }
  return {};
}

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { server_ = std::make_unique<ServerLifecycle>(dir_, answering_context); }
  void TearDown() override { server_.reset(); }
  std::filesystem::path discovery() const { return dir_ / "api.json"; }

  qm::testing::TempDir tmp_;
  const std::filesystem::path dir_ = tmp_.path() / "data";
  std::unique_ptr<ServerLifecycle> server_;
};

TEST_F(LifecycleTest, DiscoveryFileIsPrivateOrderedAndNamesTheBoundPort) {
  HeldRange range = hold_free_port_range();
  ASSERT_NE(range.first, 0);
  const std::uint16_t base = range.first;
  range.sockets.resize(1);  // another program holds the first port

  ASSERT_TRUE(server_->sync({true, base, kTokenA}).ok());
  const std::uint16_t bound = static_cast<std::uint16_t>(base + 1);
  EXPECT_EQ(server_->status().port, bound);
  EXPECT_EQ(read_file(discovery()),
            "{\n  \"host\": \"127.0.0.1\",\n  \"port\": " + std::to_string(bound) + ",\n  \"token\": \"" +
                kTokenA + "\",\n  \"pid\": " + std::to_string(::getpid()) + ",\n  \"version\": \"0.1.7\"\n}");
  struct stat info {};
  ASSERT_EQ(::stat(discovery().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Only the discovery file is left in the folder: no temporary behind it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);

  auto reply = testing::send_raw(bound, testing::http_request("GET", "/", kTokenA));
  EXPECT_EQ(reply.json()["data"]["port"], bound);

  // The same settings again: nothing restarts, the file is not rewritten.
  ASSERT_EQ(::stat(discovery().c_str(), &info), 0);
  const ino_t inode = info.st_ino;
  ASSERT_TRUE(server_->sync({true, base, kTokenA}).ok());
  ASSERT_EQ(::stat(discovery().c_str(), &info), 0);
  EXPECT_EQ(info.st_ino, inode);
  EXPECT_EQ(server_->status().port, bound);
}

TEST_F(LifecycleTest, WholeRangeTakenFailsWithTheRange) {
  HeldRange range = hold_free_port_range();  // every port of it held
  ASSERT_NE(range.first, 0);
  const std::uint16_t base = range.first;
  auto failed = server_->sync({true, base, kTokenA});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(),
            "无法绑定本地 AI API 端口 (" + std::to_string(base) + "..=" + std::to_string(base + 20) + ")");
  EXPECT_FALSE(server_->status().running);
  EXPECT_FALSE(std::filesystem::exists(discovery()));
}

TEST_F(LifecycleTest, RangeNearTheTopStopsAt65535) {
  std::vector<Socket> held;
  for (int p = 65530; p <= 65535; ++p) {
    auto s = bind_loopback_listener(static_cast<std::uint16_t>(p));
    if (!s.ok()) GTEST_SKIP() << "port " << p << " busy";
    held.push_back(std::move(s.value()));
  }
  auto failed = server_->sync({true, 65530, kTokenA});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "无法绑定本地 AI API 端口 (65530..=65535)");
}

TEST_F(LifecycleTest, TokenChangeRestartsAndBlankTokenKeepsTheOldServer) {
  ASSERT_TRUE(server_->sync({true, 0, kTokenA}).ok());
  std::uint16_t port = *server_->status().port;
  // Port 0 with unchanged settings keeps the chosen port.
  ASSERT_TRUE(server_->sync({true, 0, kTokenA}).ok());
  EXPECT_EQ(server_->status().port, port);

  ASSERT_TRUE(server_->sync({true, 0, kTokenB}).ok());
  port = *server_->status().port;
  EXPECT_EQ(testing::send_raw(port, testing::http_request("GET", "/", kTokenA)).status, 401);
  EXPECT_EQ(testing::send_raw(port, testing::http_request("GET", "/", kTokenB)).status, 200);
  EXPECT_NE(read_file(discovery()).find(kTokenB), std::string::npos);

  for (const char* blank : {"", "   ", "\t\n"}) {
    auto refused = server_->sync({true, 0, blank});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "AI API token cannot be empty");
    EXPECT_EQ(server_->status().port, port);
  }
  EXPECT_EQ(testing::send_raw(port, testing::http_request("GET", "/", kTokenB)).status, 200);
}

TEST_F(LifecycleTest, TokenWithBlanksAroundIsAcceptedTrimmed) {
  const std::string padded = std::string("  ") + kTokenA + " ";
  ASSERT_TRUE(server_->sync({true, 0, padded}).ok());
  std::uint16_t port = *server_->status().port;
  EXPECT_EQ(testing::send_raw(port, testing::http_request("GET", "/", kTokenA)).status, 200);
  // The discovery file carries the token as stored.
  EXPECT_NE(read_file(discovery()).find("\"token\": \"" + padded + "\""), std::string::npos);
}

TEST_F(LifecycleTest, StopAndDisableRemoveTheFileAndStatusFollows) {
  EXPECT_FALSE(server_->status().running);
  ASSERT_TRUE(server_->sync({true, 0, kTokenA}).ok());
  EXPECT_TRUE(server_->status().running);
  ASSERT_TRUE(server_->sync({false, 0, kTokenA}).ok());
  EXPECT_FALSE(server_->status().running);
  EXPECT_FALSE(server_->status().port.has_value());
  EXPECT_FALSE(std::filesystem::exists(discovery()));

  // A file left by an earlier run (its process gone) is removed even with no server running.
  std::filesystem::create_directories(dir_);
  std::ofstream(discovery())
      << R"({"host":"127.0.0.1","port":1,"token":"x","pid":999999999,"version":"0.1.7"})";
  server_->stop();
  EXPECT_FALSE(std::filesystem::exists(discovery()));
}

// The ids of this process's threads.
std::set<std::string> thread_ids() {
  std::set<std::string> ids;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.insert(task.path().filename());
  }
  return ids;
}

// Voluntary context switches of every thread of this process but those left out.
std::int64_t wake_ups_of_threads_but(const std::set<std::string>& left_out) {
  std::int64_t total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (left_out.contains(task.path().filename())) continue;
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.starts_with("voluntary_ctxt_switches:")) total += std::stoll(line.substr(24));
    }
  }
  return total;
}

// Whether every thread of this process but those left out is asleep in a wait.
bool threads_asleep_but(const std::set<std::string>& left_out) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (left_out.contains(task.path().filename())) continue;
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name_end = line.rfind(')');  // the state follows the name, which may hold anything
    if (name_end == std::string::npos || line.compare(name_end, 3, ") S") != 0) return false;
  }
  return true;
}

TEST_F(LifecycleTest, AnIdleListenerSleepsUntilAConnectionOrTheStop) {
  // A thread sanitizer starts a thread of its own, which wakes often, with the first thread
  // the process starts: start one here so that it is counted out with this one.
  std::thread([] {}).join();
  const std::set<std::string> before_start = thread_ids();
  ASSERT_TRUE(server_->sync({true, 0, kTokenA}).ok());
  // The listener has reached its wait.
  ASSERT_TRUE(testing::eventually([&] { return threads_asleep_but(before_start); }));
  const std::int64_t before = wake_ups_of_threads_but(before_start);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Polling every 25 ms would wake about 20 times here.
  EXPECT_LE(wake_ups_of_threads_but(before_start) - before, 2);
  server_->stop();
  EXPECT_FALSE(server_->status().running);
}

TEST_F(LifecycleTest, AnotherLiveProcesssFileSurvivesOurStop) {
  ASSERT_TRUE(server_->sync({true, 0, kTokenA}).ok());
  // A second desktop process (here: our parent) has since written its own file.
  ApiDiscoveryFile other;
  other.port = 1;
  other.token = kTokenB;
  other.pid = static_cast<std::uint32_t>(::getppid());
  ASSERT_TRUE(write_discovery_file(dir_, other).ok());
  server_->stop();
  EXPECT_FALSE(server_->status().running);
  EXPECT_NE(read_file(discovery()).find(kTokenB), std::string::npos);
}

TEST_F(LifecycleTest, DiscoveryWriteNeverFollowsALinkAndReplacesAWideFile) {
  std::filesystem::create_directories(dir_);
  // A leftover file readable by everyone is replaced by a private one.
  std::ofstream(discovery()) << "old";
  std::filesystem::permissions(discovery(), std::filesystem::perms(0644));
  ASSERT_TRUE(server_->sync({true, 0, kTokenA}).ok());
  struct stat info {};
  ASSERT_EQ(::stat(discovery().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  server_->stop();

  // A link planted at api.json is replaced by the rename, its target left untouched.
  std::filesystem::path target = dir_.parent_path() / "elsewhere";
  std::ofstream(target) << "keep";
  std::filesystem::create_symlink(target, discovery());
  ASSERT_TRUE(server_->sync({true, 0, kTokenA}).ok());
  EXPECT_EQ(read_file(target), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(discovery()));
}

TEST_F(LifecycleTest, UnwritableDataFolderFailsAndLeavesNoServer) {
  std::filesystem::create_directories(dir_.parent_path());
  std::ofstream(dir_) << "a file where the folder should be";
  auto failed = server_->sync({true, 0, kTokenA});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().rfind("create app data dir: ", 0), 0u) << failed.error();
  EXPECT_FALSE(server_->status().running);
}

TEST_F(LifecycleTest, StartRaisesTheDescriptorLimitTowardsTheConnectionCap) {
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit usual = saved;
  usual.rlim_cur = std::min<rlim_t>(1024, saved.rlim_max);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &usual), 0);
  ASSERT_TRUE(server_->sync({true, 0, kTokenA}).ok());
  rlimit now{};
  ::getrlimit(RLIMIT_NOFILE, &now);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(now.rlim_cur, std::min<rlim_t>(kMaxOpenConnections + 1024, saved.rlim_max));
  EXPECT_EQ(now.rlim_max, saved.rlim_max);
}

TEST_F(LifecycleTest, RequestInProgressIsAnsweredAfterStop) {
  ASSERT_TRUE(server_->sync({true, 0, kTokenA}).ok());
  std::uint16_t port = *server_->status().port;
  // Send the head now, stop the server, then finish the body.
  int fd = testing::connect_loopback(port);
  std::string head =
      std::string("POST / HTTP/1.1\r\nAuthorization: Bearer ") + kTokenA + "\r\nContent-Length: 2\r\n\r\n";
  testing::send_all(fd, head);
  for (int i = 0; i < 1000 && server_->live_connections() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // until a thread serves it
  }
  ASSERT_EQ(server_->live_connections(), 1u);
  server_->stop();
  testing::send_all(fd, "ok");
  EXPECT_EQ(testing::parse_reply(testing::read_until_close(fd)).status, 200);
}

}  // namespace
}  // namespace qm::api
