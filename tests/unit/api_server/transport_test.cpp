// The transport against real loopback sockets: one server with a recording route table.
#include "api_server/transport/server_lifecycle.h"
#include "tests/support/loopback_client.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qm::api {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::http_request;
using testing::send_raw;

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";
// Far more than the socket buffers of both ends hold.
constexpr std::size_t kBigAnswerBytes = 24u << 20;

// Linux lists one directory entry per thread of the process here, so the count covers the server's
// threads and the test's own.
std::size_t thread_count() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Server threads write both lists while the test thread reads them, so access during a running
// request must hold the mutex.
struct Recorded {
  std::mutex mutex;
  std::vector<std::string> calls;  // "METHOD path ?query |body"
  std::vector<std::string> events;
};

// Runs a real ServerLifecycle whose dispatch is route() below, so transport behaviour is tested
// without the database. Tests see what happened through recorded calls and events, and can hold a
// request at the gate.
class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    attention_->set([this](const json::Text& j) { record_event("attention " + j.value); });
    activity_->set([this](const json::Text& j) { record_event("activity " + j.value); });
    // The limits are copied into the context when this function runs. A test that changes them
    // must therefore start the server again for them to count.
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
          context.connection_limits = connection_limits_;
          return context;
        });
    // Port 0 lets the system pick a free one, so test runs do not collide. The real number has to
    // be read back from the status.
    ASSERT_TRUE(lifecycle_->sync({true, 0, kToken}).ok());
    port_ = *lifecycle_->status().port;
  }
  void TearDown() override {
    // Must come before the server is destroyed: a request still waiting at the gate would
    // otherwise never return.
    open_gate();
    lifecycle_.reset();
  }

  // A new server with the limits as they are now.
  void restart() {
    // The new server may get another port, so port_ is read again and a port number stored earlier
    // is out of date.
    lifecycle_->stop();
    ASSERT_TRUE(lifecycle_->sync({true, 0, kToken}).ok());
    port_ = *lifecycle_->status().port;
  }

  void open_gate() {
    {
      // The flag changes under the mutex so that a waiter cannot check it, miss the change and
      // then sleep through the notification.
      std::lock_guard lock(gate_mutex_);
      gate_open_ = true;
    }
    gate_changed_.notify_all();
  }

  // Runs on the server's threads, and the path selects the behaviour to be tested. The call is
  // recorded before anything else, so calls() shows that a request has arrived even while it is
  // held or about to throw.
  ApiResponse route(const RouteRequest& r) {
    {
      std::lock_guard lock(recorded_.mutex);
      recorded_.calls.push_back(std::string(r.method) + " " + std::string(r.path) +
                                (r.query ? " ?" + std::string(*r.query) : "") + " |" + std::string(r.body));
    }
    if (r.path == "/notify") {
      // The last argument marks the answer as one that changed something, which is what makes the
      // hooks run.
      return ok_response(Json{{"id", "t1"}, {"title", "T"}, {"focusState", "needs_attention"}}, 200, true);
    }
    if (r.path == "/api/v1/tasks/batch") {
      return ok_response(Json::array({Json{{"id", "a"}, {"title", "A"}}, Json{{"id", "b"}, {"title", "B"}}}),
                         201, true);
    }
    if (r.path == "/partial") {
      ApiResponse failed = err_response(500, kInternalError, "create task: disk full");
      // Without this flag an error answer would announce nothing, although part of the work was
      // stored.
      failed.changed_despite_error = true;
      return failed;
    }
    if (r.path == "/throw") throw std::runtime_error("boom");
    if (r.path == "/hold") {
      std::unique_lock lock(gate_mutex_);
      // The gate stays open once opened, so a later request for this path passes straight through.
      // Checking the flag also covers wake-ups without a notification.
      gate_changed_.wait(lock, [this] { return gate_open_; });
    }
    if (r.path == "/big") return ok_response(Json{{"blob", std::string(kBigAnswerBytes, 'x')}}, 200, false);
    return ok_response(Json{{"echo", std::string(r.body)}}, 200, false);
  }

  void record_event(std::string e) {
    std::lock_guard lock(recorded_.mutex);
    recorded_.events.push_back(std::move(e));
  }
  // Returns a copy made under the lock, so the caller can compare it while the server goes on
  // recording.
  std::vector<std::string> calls() {
    std::lock_guard lock(recorded_.mutex);
    return recorded_.calls;
  }
  std::vector<std::string> events() {
    std::lock_guard lock(recorded_.mutex);
    return recorded_.events;
  }

  qm::testing::TempDir tmp_;
  // Initialised from tmp_, which must therefore stay declared above it.
  const std::filesystem::path dir_ = tmp_.path() / "data";
  // The per-read time-out is longer than the deadline, so only the deadline can end a trickle,
  // however late a loaded machine runs the trickling thread.
  HttpReadLimits limits_{std::chrono::milliseconds(2000), std::chrono::milliseconds(1500)};
  // The server shares these slots, so a test can replace a handler while the server is running.
  SharedHandlerSlot attention_ = std::make_shared<HandlerSlot>();
  SharedHandlerSlot activity_ = std::make_shared<HandlerSlot>();
  ConnectionLimits connection_limits_;
  Recorded recorded_;
  std::mutex gate_mutex_;
  std::condition_variable gate_changed_;
  bool gate_open_ = false;
  // Declared after the slots, the record and the gate, so that it would be destroyed before them.
  // Its threads use them until the server has stopped.
  std::unique_ptr<ServerLifecycle> lifecycle_;
  std::uint16_t port_ = 0;
};

// Leaves out the status, which the tests compare separately.
std::string error_of(const testing::RawReply& reply) {
  return reply.json()["error"]["code"].get<std::string>() + " " +
         reply.json()["error"]["message"].get<std::string>();
}

TEST_F(TransportTest, ReplyHeadAndEnvelopeAreExact) {
  // The length of 32 in the head is that of the body: 8 characters for the opening and the data
  // key, 13 for the echo object and 11 for the ok part.
  auto reply = send_raw(port_, http_request("GET", "/x?a=1", kToken, "hi"));
  EXPECT_EQ(reply.head,
            "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
            "Content-Length: 32\r\nConnection: close");
  EXPECT_EQ(reply.body, R"({"data":{"echo":"hi"},"ok":true})");
  EXPECT_EQ(calls(), std::vector<std::string>{"GET /x ?a=1 |hi"});
}

TEST_F(TransportTest, BearerCheck) {
  const std::string token = kToken;
  // The scheme may be in any case and is followed by spaces, not a tab, and spaces around the
  // token do not matter. With two Authorization headers the last one decides, whichever of them is
  // right.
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
    // OPTIONS needs the token like other methods, so a browser's preflight request gets no
    // exception. The refusal must not carry Access-Control headers either.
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
  // Any Origin is refused, even null. A Host must name the loopback and, if it has a port, the
  // server's own: port 1 fails. A request without a Host is accepted, as clients other than
  // browsers may send none.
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
  // None of these carries a token, yet each gets its own error and not 401, so parsing comes
  // before the token check. The length 4194305 is one above 4 MiB and is refused from the header
  // alone, with no body sent.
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
    // Done by hand because the sending side must be closed after the request. For the last case
    // the server would otherwise keep waiting for the seven bytes still missing.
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
  // The first value is for a single read, the second for the whole request. With 300 ms against 10
  // s, a client that sends nothing can only meet the first.
  limits_ = {std::chrono::milliseconds(300), std::chrono::milliseconds(10000)};
  // The token differs from the one in use, which makes the server start again and pick up the new
  // limits.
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
    // Bounded at 40 rounds, about 8 seconds, so the thread ends even if the server never closes.
    // That is well beyond the deadline being tested.
    for (int i = 0; i < 40 && !done; ++i) {
      ::send(fd, "X", 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  std::string reply = testing::read_until_close(fd);
  // Set before the join, which would otherwise wait for the remaining rounds.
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
  // The echoed size shows that a body at the limit arrives whole, not merely that it is accepted.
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
  // A length that is no number or overflows counts as no body, and +3 is read as 3. Bytes past the
  // length are ignored: the second request in the fourth case is not served. Chunked encoding is
  // not decoded, so without a length the body is empty.
  const std::vector<Case> cases = {
      {"Content-Length: abc\r\n", "", "POST /x |"},
      {"Content-Length: 99999999999999999999999\r\n", "", "POST /x |"},
      {"Content-Length: +3\r\n", "abcdef", "POST /x |abc"},
      {"Content-Length: 3\r\n", "abcGET / HTTP/1.1\r\n\r\n", "POST /x |abc"},
      {"Transfer-Encoding: chunked\r\n", "3\r\nabc\r\n0\r\n\r\n", "POST /x |"},
  };
  for (const auto& c : cases) {
    // The lower-case method is recorded as POST, so it is converted before routing. The reply
    // comes after the route has run, so the last call belongs to this request.
    auto reply = send_raw(port_, "post /x HTTP/1.0\r\n" + auth + c.headers + "\r\n" + c.sent_body);
    EXPECT_EQ(reply.status, 200) << c.headers;
    EXPECT_EQ(calls().back(), c.routed) << c.headers;
  }
}

TEST_F(TransportTest, HooksRunBeforeTheReplyInOrder) {
  // A batch announces one general change, then an activity item per created task in the order of
  // the answer.
  auto batch = send_raw(port_, http_request("POST", "/api/v1/tasks/batch", kToken));
  EXPECT_EQ(batch.status, 201);
  EXPECT_EQ(
      events(),
      (std::vector<std::string>{
          "changed", R"(activity {"kind":"created","taskId":"a","title":"A","sourceApp":null,"detail":null})",
          R"(activity {"kind":"created","taskId":"b","title":"B","sourceApp":null,"detail":null})"}));
  // Cleared without the mutex because the hooks finish before the reply is sent, and that reply
  // has already arrived.
  recorded_.events.clear();

  // With needs_attention the activity item is followed by an attention event. Fields the answer
  // lacks are sent as null.
  send_raw(port_, http_request("POST", "/notify", kToken));
  EXPECT_EQ(
      events(),
      (std::vector<std::string>{
          "changed",
          R"(activity {"kind":"needs_attention","taskId":"t1","title":"T","sourceApp":null,"detail":null})",
          R"(attention {"taskId":"t1","title":"T","focusState":"needs_attention","message":null,"sourceApp":null})"}));
  recorded_.events.clear();

  // A read-only answer runs no hook; a failure that stored something still announces it.
  send_raw(port_, http_request("GET", "/x", kToken));
  EXPECT_TRUE(events().empty());
  auto partial = send_raw(port_, http_request("POST", "/partial", kToken));
  EXPECT_EQ(partial.status, 500);
  EXPECT_EQ(events(), std::vector<std::string>{"changed"});
}

TEST_F(TransportTest, ThrowingCallbacksAndRoutesDoNotStopTheServer) {
  activity_->set([](const json::Text&) { throw std::runtime_error("bad handler"); });
  send_raw(port_, http_request("POST", "/notify", kToken));  // thread ends, slot poisoned
  // A handler that throws leaves its slot marked, and later requests skip it rather than call it
  // again.
  EXPECT_TRUE(activity_->poisoned());
  auto after = send_raw(port_, http_request("POST", "/notify", kToken));
  EXPECT_EQ(after.status, 200);  // activity skipped, attention still runs
  // The first request ended at the throwing activity handler, which runs before attention. This
  // event therefore comes from the second request.
  EXPECT_EQ(events().back().substr(0, 9), "attention");

  auto thrown = send_raw(port_, http_request("GET", "/throw", kToken));
  EXPECT_EQ(thrown.status, 0);  // closed without a reply
  EXPECT_EQ(send_raw(port_, http_request("GET", "/x", kToken)).status, 200);
}

TEST_F(TransportTest, SlowAndSilentReadersAreCutOffAndFreeTheirConnection) {
  struct Case {
    const char* name;
    bool reads;
    // The last two values are the time allowed for a write without progress and the time for the
    // whole answer. Each case sets one of them short and the other to 60 seconds.
    ConnectionLimits limits;
  };
  // Each case makes its own limit the only one that can end the answer.
  const Case cases[] = {
      {"reads slowly: the answer's deadline", true, {kMaxOpenConnections, kMaxRequestsInService, 60s, 500ms}},
      {"reads nothing: the write time-out", false, {kMaxOpenConnections, kMaxRequestsInService, 300ms, 60s}},
  };
  int round = 0;
  for (const Case& c : cases) {
    connection_limits_ = c.limits;
    restart();
    ++round;
    int fd = testing::connect_loopback(port_);
    int small = 65536;  // a fixed buffer: the kernel does not grow it for the slow reader
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    testing::send_all(fd, http_request("GET", "/big", kToken));
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> received{0};
    std::thread reader([&] {
      char piece[1024];
      // At most 1024 bytes every 2 ms is about 500 KB a second, so 24 MiB would take some 49
      // seconds and cannot finish before the 500 ms deadline. In the silent case the loop ends at
      // once.
      while (c.reads && !stop) {
        ssize_t n = ::recv(fd, piece, sizeof piece, 0);
        if (n <= 0) break;
        received += static_cast<std::size_t>(n);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    // Waiting for the route first matters: the count of live connections is also zero before the
    // server has accepted the client. The recorded calls add up over the rounds.
    ASSERT_TRUE(eventually([&] { return calls().size() == static_cast<std::size_t>(round); })) << c.name;
    EXPECT_TRUE(eventually([&] { return lifecycle_->live_connections() == 0; })) << c.name;
    // The shutdown after this wakes a reader blocked in recv. The descriptor is closed after the
    // join, so its number cannot be reused while the thread still reads from it.
    stop = true;
    ::shutdown(fd, SHUT_RDWR);
    reader.join();
    ::close(fd);
    // Even counting the head, less than the payload arrived, so the answer was cut off and not
    // just finished late.
    EXPECT_LT(received.load(), kBigAnswerBytes) << c.name;
  }
}

TEST_F(TransportTest, AtEitherCapClientsGet503WithTheEnvelope) {
  connection_limits_.open = 3;
  connection_limits_.in_service = 1;
  restart();
  const std::string busy =
      R"({"error":{"code":"SERVICE_UNAVAILABLE","message":"too many connections; try again later"},"ok":false})";

  // One request held at a worker fills the requests in service.
  int held = testing::connect_loopback(port_);
  testing::send_all(held, http_request("GET", "/hold", kToken));
  // Once the call is recorded, the request occupies the single place in service and stays there
  // until the gate opens.
  ASSERT_TRUE(eventually([&] { return calls().size() == 1; }));
  auto refused = send_raw(port_, http_request("GET", "/x", kToken));
  EXPECT_EQ(refused.head.substr(0, 34), "HTTP/1.1 503 Service Unavailable\r\n");
  EXPECT_EQ(refused.body, busy);

  // Two clients whose bodies are still to come make three open connections, none of them still
  // in its head: the next one is refused before it is read.
  int sending[2];
  for (int& fd : sending) {
    fd = testing::connect_loopback(port_);
    // The head is complete and promises 1000 bytes that never come. These connections stay open
    // without taking a place in service, and they cannot be closed as clients still in their head.
    testing::send_all(fd, "POST /x HTTP/1.1\r\nContent-Length: 1000\r\n\r\n");
  }
  ASSERT_TRUE(eventually([&] { return lifecycle_->live_connections() == 3; }));
  // The client is still sending 100,000 bytes when it is refused, and it must nevertheless be able
  // to read the answer.
  auto unread = send_raw(port_, http_request("POST", "/x", kToken, std::string(100000, 'b')));
  EXPECT_EQ(unread.status, 503);
  EXPECT_EQ(unread.body, busy);

  // The held request was accepted before the refusals and finishes normally with 200.
  open_gate();
  EXPECT_EQ(testing::parse_reply(testing::read_until_close(held)).status, 200);
  for (int fd : sending) ::close(fd);
  EXPECT_TRUE(eventually([&] { return lifecycle_->live_connections() == 0; }));
  EXPECT_EQ(send_raw(port_, http_request("GET", "/x", kToken)).status, 200);
  EXPECT_EQ(calls().size(), 2u);  // the refused requests never reached the routes
}

TEST_F(TransportTest, AtTheOpenCapTheOldestClientStillInItsHeadMakesRoom) {
  connection_limits_.open = 3;
  limits_ = HttpReadLimits{60s, 60s};  // only the cap may end the idle clients here
  restart();
  std::vector<int> idle;
  // Waits until the server has counted the new client before the next one connects, so the order
  // in the vector is the order of age.
  auto open_idle = [&](std::size_t live_after) {
    idle.push_back(testing::connect_loopback(port_));
    return eventually([&] { return lifecycle_->live_connections() == live_after; });
  };
  for (std::size_t live = 1; live <= 3; ++live) ASSERT_TRUE(open_idle(live));
  testing::send_all(idle[1], "GET /x HTTP/1.1\r\n");  // a head begun is still a head
  // Each newcomer is served, and the oldest connection without a whole head is closed for it.
  for (std::size_t round = 0; round < 2; ++round) {
    // In round 0 the newcomer displaces idle[0], in round 1 idle[1], which has sent its first line
    // but no complete head.
    EXPECT_EQ(send_raw(port_, http_request("GET", "/x", kToken)).status, 200) << round;
    EXPECT_EQ(testing::read_until_close(idle[round]), "") << "closed without an answer";
    // The served newcomer has gone too, which leaves two connections. One more idle client brings
    // the count back to the cap of three.
    ASSERT_TRUE(open_idle(3));  // the cap is full again
  }
  for (int fd : idle) ::close(fd);
  EXPECT_TRUE(eventually([&] { return lifecycle_->live_connections() == 0; }));
}

TEST_F(TransportTest, PastTheBoundOfWaitingAnswerBytesNewRequestsGet503) {
  // The bound is 36 MiB: one answer of 24 MiB stays below it, two with 48 MiB are above. The first
  // two requests are therefore served and the third is refused.
  connection_limits_.waiting_reply_bytes = kBigAnswerBytes + (kBigAnswerBytes / 2);
  connection_limits_.write_timeout = 60s;  // only closing may end the readers that never read
  connection_limits_.answer_deadline = 60s;
  restart();
  std::vector<int> never_read;
  for (int i = 0; i < 2; ++i) {
    never_read.push_back(testing::connect_loopback(port_));
    int small = 4096;
    ::setsockopt(never_read.back(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    testing::send_all(never_read.back(), http_request("GET", "/big", kToken));
    // Each big answer waits, counted whole, until its reader takes it or goes.
    ASSERT_TRUE(eventually([&] { return lifecycle_->waiting_reply_bytes() > (i + 1) * kBigAnswerBytes; }));
  }
  // Two answers wait, past the bound: the next request is refused before it is served.
  auto refused = send_raw(port_, http_request("GET", "/x", kToken));
  EXPECT_EQ(refused.status, 503);
  // Just the two big requests reached the routes. The refused one is not among them.
  EXPECT_EQ(calls().size(), 2u);
  for (int fd : never_read) ::close(fd);
  // Closing the clients must give back the bytes counted for them, or the server would go on
  // refusing requests.
  EXPECT_TRUE(eventually([&] { return lifecycle_->waiting_reply_bytes() == 0; }));
  EXPECT_EQ(send_raw(port_, http_request("GET", "/x", kToken)).status, 200);
}

TEST_F(TransportTest, OutOfDescriptorsANewClientStillReads503) {
  int client = ::socket(AF_INET, SOCK_STREAM, 0);  // made while descriptors are free
  ASSERT_GE(client, 0);
  // Ends a read after 10 seconds without data, so a server that never answers fails the test
  // instead of hanging it.
  timeval patience{10, 0};
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  // The process may open no new descriptor: every one below the limit is taken.
  rlimit saved{};
  ::getrlimit(RLIMIT_NOFILE, &saved);
  // dup() returns the lowest free number. Closing it again leaves that number as the exact limit
  // that allows no further descriptor.
  const int lowest_free = ::dup(0);
  ::close(lowest_free);
  rlimit tight = saved;
  // The soft limit alone is lowered, so the process may raise it back to the saved value
  // afterwards.
  tight.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The result is kept and asserted later: an assertion that returned here would leave the lowered
  // limit in force for the tests that follow.
  const bool connected = ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (connected) testing::send_all(client, http_request("GET", "/x", kToken));
  // Read before the limit is restored, so the answer has to come while the process is still out of
  // descriptors.
  const std::string reply = testing::read_until_close(client);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_TRUE(connected);
  EXPECT_EQ(testing::parse_reply(reply).status, 503) << reply;
  // With descriptors free again, the next client is served.
  EXPECT_TRUE(eventually([&] { return send_raw(port_, http_request("GET", "/x", kToken)).status == 200; }));
}

TEST_F(TransportTest, TricklingClientsNeitherLockOutOthersNorTakeThreads) {
  // Far more tricklers than requests may be in service at once, or than there are workers.
  connection_limits_.in_service = 2;
  restart();
  // Counted after the restart, so the server's own threads belong to the baseline and just growth
  // caused by the clients would show.
  const std::size_t baseline = thread_count();
  std::vector<int> tricklers;
  for (int i = 0; i < 60; ++i) {
    tricklers.push_back(testing::connect_loopback(port_));
    // The head is left open in the middle of a header, so the request is never complete and never
    // handed to a worker.
    testing::send_all(tricklers.back(), "GET /x HTTP/1.1\r\nX-Slow: ");
  }
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    while (!stop) {
      // The flag stops a send to a closed connection from raising SIGPIPE, which would end the
      // whole test process.
      for (int fd : tricklers) ::send(fd, "a", 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  // All 60 must be connected before the ordinary requests begin, or those might succeed simply
  // because the load had not arrived.
  ASSERT_TRUE(eventually([&] { return lifecycle_->live_connections() == tricklers.size(); }));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(send_raw(port_, http_request("GET", "/x", kToken)).status, 200) << i;
  }
  EXPECT_LE(thread_count(), baseline + 1);  // the trickling thread of this test
  stop = true;
  // The thread sends on these descriptors and has to be finished before they are closed.
  trickle.join();
  for (int fd : tricklers) ::close(fd);
  EXPECT_TRUE(eventually([&] { return lifecycle_->live_connections() == 0; }));
}

}  // namespace
}  // namespace qm::api
