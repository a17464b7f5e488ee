// The transport against real loopback sockets: one server with a recording route table.
#include "api_server/transport/server_lifecycle.h"
#include "tests/support/loopback_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qm::api {
namespace {

using testing::http_request;
using testing::send_raw;

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

struct Recorded {
  std::mutex mutex;
  std::vector<std::string> calls;  // "METHOD path ?query |body"
  std::vector<std::string> events;
};

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("qm-transport-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    attention_->set([this](const Json& j) { record_event("attention " + j.dump()); });
    activity_->set([this](const Json& j) { record_event("activity " + j.dump()); });
    lifecycle_ =
        std::make_unique<ServerLifecycle>(dir_, [this](const std::string& token, std::uint16_t port) {
          ConnectionContext context;
          context.dispatch = [this](const RouteRequest& r) { return route(r); };
          context.notifier = [this] { record_event("changed"); };
          context.attention = attention_;
          context.activity = activity_;
          context.token = token;
          context.port = port;
          context.limits = limits_;
          return context;
        });
    ASSERT_TRUE(lifecycle_->sync({true, 0, kToken}).ok());
    port_ = *lifecycle_->status().port;
  }
  void TearDown() override {
    lifecycle_.reset();
    std::filesystem::remove_all(dir_);
  }

  ApiResponse route(const RouteRequest& r) {
    {
      std::lock_guard lock(recorded_.mutex);
      recorded_.calls.push_back(std::string(r.method) + " " + std::string(r.path) +
                                (r.query ? " ?" + std::string(*r.query) : "") + " |" + std::string(r.body));
    }
    if (r.path == "/notify") {
      return ok_response(Json{{"id", "t1"}, {"title", "T"}, {"focusState", "needs_attention"}}, 200, true);
    }
    if (r.path == "/api/v1/tasks/batch") {
      return ok_response(Json::array({Json{{"id", "a"}, {"title", "A"}}, Json{{"id", "b"}, {"title", "B"}}}),
                         201, true);
    }
    if (r.path == "/partial") {
      ApiResponse failed = err_response(500, kInternalError, "create task: disk full");
      failed.changed_despite_error = true;
      return failed;
    }
    if (r.path == "/throw") throw std::runtime_error("boom");
    return ok_response(Json{{"echo", std::string(r.body)}}, 200, false);
  }

  void record_event(std::string e) {
    std::lock_guard lock(recorded_.mutex);
    recorded_.events.push_back(std::move(e));
  }
  std::vector<std::string> calls() {
    std::lock_guard lock(recorded_.mutex);
    return recorded_.calls;
  }
  std::vector<std::string> events() {
    std::lock_guard lock(recorded_.mutex);
    return recorded_.events;
  }

  std::filesystem::path dir_;
  // The per-read time-out is longer than the deadline, so only the deadline can end a trickle,
  // however late a loaded machine runs the trickling thread.
  HttpReadLimits limits_{std::chrono::milliseconds(2000), std::chrono::milliseconds(1500)};
  SharedHandlerSlot attention_ = std::make_shared<HandlerSlot>();
  SharedHandlerSlot activity_ = std::make_shared<HandlerSlot>();
  Recorded recorded_;
  std::unique_ptr<ServerLifecycle> lifecycle_;
  std::uint16_t port_ = 0;
};

std::string error_of(const testing::RawReply& reply) {
  return reply.json()["error"]["code"].get<std::string>() + " " +
         reply.json()["error"]["message"].get<std::string>();
}

TEST_F(TransportTest, ReplyHeadAndEnvelopeAreExact) {
  auto reply = send_raw(port_, http_request("GET", "/x?a=1", kToken, "hi"));
  EXPECT_EQ(reply.head,
            "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
            "Content-Length: 32\r\nConnection: close");
  EXPECT_EQ(reply.body, R"({"data":{"echo":"hi"},"ok":true})");
  EXPECT_EQ(calls(), std::vector<std::string>{"GET /x ?a=1 |hi"});
}

TEST_F(TransportTest, BearerCheck) {
  const std::string token = kToken;
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", false},
      {"Authorization: Basic " + token, false},
      {"Authorization: Bearer " + token + "x", false},
      {"Authorization: Bearer\t" + token, false},
      {"Authorization: Bearer", false},
      {"Authorization: Bearerx " + token, false},
      {"Authorization: Bearer " + token, true},
      {"Authorization: bEaReR " + token, true},
      {"Authorization: Bearer     " + token + "  ", true},
      {"Authorization: Bearer wrong\r\nAuthorization: Bearer " + token, true},
      {"Authorization: Bearer " + token + "\r\nAuthorization: Bearer wrong", false},
  };
  for (const auto& [header, passes] : cases) {
    std::string request = "OPTIONS /x HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!header.empty()) request += header + "\r\n";
    request += "\r\n";
    auto reply = send_raw(port_, request);
    if (passes) {
      EXPECT_EQ(reply.status, 200) << header;
    } else {
      EXPECT_EQ(reply.status, 401) << header;
      EXPECT_EQ(reply.body,
                R"({"error":{"code":"UNAUTHORIZED","message":"Missing or invalid Bearer token"},"ok":false})")
          << header;
      EXPECT_EQ(reply.head.find("Access-Control"), std::string::npos);
    }
  }
}

TEST_F(TransportTest, BrowserBorneRequestsAreRefusedBeforeTheToken) {
  const std::string port = std::to_string(port_);
  const std::vector<std::pair<std::string, int>> cases = {
      {"Host: 127.0.0.1\r\nOrigin: http://evil.example\r\n", 403},
      {"Host: 127.0.0.1\r\nOrigin: null\r\n", 403},
      {"Host: evil.example\r\n", 403},
      {"Host: evil.example:" + port + "\r\n", 403},
      {"Host: 127.0.0.1:1\r\n", 403},
      {"Host: 127.0.0.1\r\n", 200},
      {"Host: 127.0.0.1:" + port + "\r\n", 200},
      {"Host: localhost:" + port + "\r\n", 200},
      {"Host: LocalHost\r\n", 200},
      {"", 200},
  };
  for (const auto& [headers, status] : cases) {
    auto reply =
        send_raw(port_, "GET /x HTTP/1.1\r\n" + headers + "Authorization: Bearer " + kToken + "\r\n\r\n");
    EXPECT_EQ(reply.status, status) << headers;
    if (status == 403) {
      EXPECT_EQ(reply.json()["error"]["code"], "FORBIDDEN");
      EXPECT_EQ(reply.head.substr(0, 24), "HTTP/1.1 403 Forbidden\r\n");
    }
  }
  // Without a token a browser-borne request still gets 403, not 401.
  EXPECT_EQ(send_raw(port_, "GET /x HTTP/1.1\r\nOrigin: http://a\r\n\r\n").status, 403);
  EXPECT_EQ(calls().size(), 5u);  // only the five accepted requests reached the routes
}

TEST_F(TransportTest, MalformedRequestsAreAnsweredWithoutToken) {
  const std::vector<std::tuple<std::string, int, std::string>> cases = {
      {"\r\n\r\n", 400, "BAD_REQUEST missing HTTP method"},
      {"   \r\nHost: x\r\n\r\n", 400, "BAD_REQUEST missing HTTP method"},
      {"GET\r\n\r\n", 400, "BAD_REQUEST missing HTTP target"},
      {"GET /x\xff HTTP/1.1\r\n\r\n", 400, "BAD_REQUEST non-UTF8 HTTP headers"},
      {"POST /x HTTP/1.1\r\nContent-Length: 4194305\r\n\r\n", 413, "BAD_REQUEST request body too large"},
      {"POST /x HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", 400,
       "BAD_REQUEST unexpected EOF while reading body"},
  };
  for (const auto& [request, status, error] : cases) {
    int fd = testing::connect_loopback(port_);
    testing::send_all(fd, request);
    ::shutdown(fd, SHUT_WR);  // the truncated body ends here
    auto parsed = testing::parse_reply(testing::read_until_close(fd));
    EXPECT_EQ(parsed.status, status) << request;
    EXPECT_EQ(error_of(parsed), error) << request;
  }
  EXPECT_TRUE(calls().empty());
}

TEST_F(TransportTest, SilentClientGetsTheReadTimeout) {
  limits_ = {std::chrono::milliseconds(300), std::chrono::milliseconds(10000)};
  ASSERT_TRUE(lifecycle_->sync({true, 0, "restart-with-the-short-read-time-out"}).ok());
  port_ = *lifecycle_->status().port;
  std::string reply = testing::read_until_close(testing::connect_loopback(port_));
  ASSERT_GT(reply.size(), 12u);
  EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 400");
  EXPECT_NE(reply.find(R"("message":"read request: Resource temporarily unavailable)"), std::string::npos)
      << reply;
}

TEST_F(TransportTest, TricklingClientHitsTheRequestDeadline) {
  int fd = testing::connect_loopback(port_);
  // A byte every 200 ms keeps every single read short; only the 1.5 s deadline ends it.
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    for (int i = 0; i < 40 && !done; ++i) {
      ::send(fd, "X", 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  std::string reply = testing::read_until_close(fd);
  done = true;
  trickle.join();
  EXPECT_NE(reply.find("read request: request deadline exceeded"), std::string::npos) << reply;
}

TEST_F(TransportTest, HeaderAndBodyLimits) {
  // 70,000 header bytes without a blank line: 431, and the reply is readable (no reset).
  auto big_headers = send_raw(port_, "GET /x HTTP/1.1\r\nX-Fill: " + std::string(70000, 'a'));
  EXPECT_EQ(big_headers.status, 431);
  EXPECT_EQ(error_of(big_headers), "BAD_REQUEST HTTP headers too large");
  EXPECT_EQ(big_headers.head.substr(0, 45), "HTTP/1.1 431 Request Header Fields Too Large\r");

  // A body of exactly 4 MiB is read; one byte more is refused while the client still sends.
  std::string exact(kMaxBodyBytes, 'b');
  auto accepted = send_raw(port_, http_request("POST", "/x", kToken, exact));
  EXPECT_EQ(accepted.status, 200);
  EXPECT_EQ(accepted.json()["data"]["echo"].get<std::string>().size(), kMaxBodyBytes);
  auto refused = send_raw(port_, http_request("POST", "/x", kToken, exact + "b"));
  EXPECT_EQ(refused.status, 413);
  EXPECT_EQ(refused.head.substr(0, 31), "HTTP/1.1 413 Payload Too Large\r");
  EXPECT_EQ(error_of(refused), "BAD_REQUEST request body too large");
}

TEST_F(TransportTest, BodyFollowsContentLengthOnly) {
  const std::string auth = std::string("Authorization: Bearer ") + kToken + "\r\n";
  struct Case {
    std::string headers;
    std::string sent_body;
    std::string routed;
  };
  const std::vector<Case> cases = {
      {"Content-Length: abc\r\n", "", "POST /x |"},
      {"Content-Length: 99999999999999999999999\r\n", "", "POST /x |"},
      {"Content-Length: +3\r\n", "abcdef", "POST /x |abc"},
      {"Content-Length: 3\r\n", "abcGET / HTTP/1.1\r\n\r\n", "POST /x |abc"},
      {"Transfer-Encoding: chunked\r\n", "3\r\nabc\r\n0\r\n\r\n", "POST /x |"},
  };
  for (const auto& c : cases) {
    auto reply = send_raw(port_, "post /x HTTP/1.0\r\n" + auth + c.headers + "\r\n" + c.sent_body);
    EXPECT_EQ(reply.status, 200) << c.headers;
    EXPECT_EQ(calls().back(), c.routed) << c.headers;
  }
}

TEST_F(TransportTest, HooksRunBeforeTheReplyInOrder) {
  auto batch = send_raw(port_, http_request("POST", "/api/v1/tasks/batch", kToken));
  EXPECT_EQ(batch.status, 201);
  EXPECT_EQ(
      events(),
      (std::vector<std::string>{
          "changed", R"(activity {"detail":null,"kind":"created","sourceApp":null,"taskId":"a","title":"A"})",
          R"(activity {"detail":null,"kind":"created","sourceApp":null,"taskId":"b","title":"B"})"}));
  recorded_.events.clear();

  send_raw(port_, http_request("POST", "/notify", kToken));
  EXPECT_EQ(
      events(),
      (std::vector<std::string>{
          "changed",
          R"(activity {"detail":null,"kind":"needs_attention","sourceApp":null,"taskId":"t1","title":"T"})",
          R"(attention {"focusState":"needs_attention","message":null,"sourceApp":null,"taskId":"t1","title":"T"})"}));
  recorded_.events.clear();

  // A read-only answer runs no hook; a failure that stored something still announces it.
  send_raw(port_, http_request("GET", "/x", kToken));
  EXPECT_TRUE(events().empty());
  auto partial = send_raw(port_, http_request("POST", "/partial", kToken));
  EXPECT_EQ(partial.status, 500);
  EXPECT_EQ(events(), std::vector<std::string>{"changed"});
}

TEST_F(TransportTest, ThrowingCallbacksAndRoutesDoNotStopTheServer) {
  activity_->set([](const Json&) { throw std::runtime_error("bad handler"); });
  send_raw(port_, http_request("POST", "/notify", kToken));  // thread ends, slot poisoned
  EXPECT_TRUE(activity_->poisoned());
  auto after = send_raw(port_, http_request("POST", "/notify", kToken));
  EXPECT_EQ(after.status, 200);  // activity skipped, attention still runs
  EXPECT_EQ(events().back().substr(0, 9), "attention");

  auto thrown = send_raw(port_, http_request("GET", "/throw", kToken));
  EXPECT_EQ(thrown.status, 0);  // closed without a reply
  EXPECT_EQ(send_raw(port_, http_request("GET", "/x", kToken)).status, 200);
}

}  // namespace
}  // namespace qm::api
