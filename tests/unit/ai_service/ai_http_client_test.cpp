/*
 * Drives AiHttpClient against canned server bytes and checks the request it writes, the value or
 * text it returns and the coded error it fails with. The client finds its server through api.json
 * in a data folder, so a test starts a FakeHttpServer, writes that server's port into api.json and
 * then sends one request. The server has to come first, because its port is not known until it is
 * bound. parse_discovery_record and from_env are tested without a server.
 */
#include "ai_service/ai_http_client.h"

#include "ai_service/discovery_reader.h"
#include "fake_http_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm::ai_service {
namespace {

using nlohmann::json;
using testing_support::FakeHttpServer;

// Compared in full, so a change to the client's wording has to be made here too.
const std::string kNotRunning = "Quillmere 桌面端未运行或未开启 AI 接口，请先打开Quillmere";

class ClientTest : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // client reads it. A second call truncates the file, which lets one test point at several
  // servers in turn.
  void write_discovery(const std::string& text) { std::ofstream(dir_ / "api.json") << text; }
  void point_at(std::uint16_t port, const std::string& host = "127.0.0.1") {
    write_discovery(
        json{{"host", host}, {"port", port}, {"token", "tok123"}, {"pid", 1}, {"version", "0.1.7"}}.dump());
  }
  // Builds a new client for each call, so nothing held by an earlier one can hide a change to
  // api.json.
  ClientResult<json> get(const std::string& path = "/api/v1/health") const {
    return AiHttpClient(dir_).request("GET", path, std::nullopt);
  }
  // Sends one GET to a server answering `response`.
  ClientResult<json> exchange(const std::string& response) {
    // The server takes one connection, so each exchange starts its own and rewrites api.json with
    // the new port.
    FakeHttpServer server(response);
    point_at(server.port());
    return get();
  }
  // The same exchange through request_text. The path differs from the one in get(), which has no
  // effect on a canned answer.
  ClientResult<qm::json::Text> exchange_text(const std::string& response) {
    FakeHttpServer server(response);
    point_at(server.port());
    return AiHttpClient(dir_).request_text("GET", "/api/v1/tasks", std::nullopt);
  }

  // Declared before dir_, whose initialiser reads it: members are built in order of declaration.
  qm::testing::TempDir tmp_;
  const std::filesystem::path dir_ = tmp_.path();
};

// Binds to port 0, so the system picks a free port, reads the number back and closes the socket
// without ever listening. The result stands for an api.json left behind by an app that has ended.
std::uint16_t closed_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// Content-Length counts bytes, not characters: for the JSON text "é" it is 4, two quotes and two
// bytes of UTF-8.
std::string reply(const std::string& status_line, const std::string& body) {
  return status_line + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The reader checks types and ranges. A port has to fit 16 bits, which 70000 does not, and a pid
// 32 bits, which 4294967296 (2^32) does not; 21740.0 is refused as a floating-point number
// although its value is whole.
TEST(DiscoveryRecord, DemandsEveryKeyWithItsType) {
  const std::string good = R"({"host":"127.0.0.1","port":21740,"token":"t","pid":9,"version":"0.1.7"})";
  ASSERT_TRUE(parse_discovery_record(good));
  EXPECT_EQ(parse_discovery_record(good)->port, 21740);
  // Zero numbers, empty strings and an unknown key pass: the record is judged by its form, not by
  // whether a server could be reached with it.
  EXPECT_TRUE(parse_discovery_record(R"({"host":"h","port":0,"token":"","pid":0,"version":"","extra":[1]})"));
  EXPECT_TRUE(parse_discovery_record(good + " \n"));
  const std::vector<std::string> bad = {
      R"({"host":"127.0.0.1","port":21740,"token":"t","version":"0.1.7"})",
      R"({"host":"127.0.0.1","port":21740,"token":"t","pid":9})",
      R"({"host":"127.0.0.1","port":70000,"token":"t","pid":9,"version":"v"})",
      R"({"host":"127.0.0.1","port":"21740","token":"t","pid":9,"version":"v"})",
      R"({"host":"127.0.0.1","port":21740.0,"token":"t","pid":9,"version":"v"})",
      R"({"host":"127.0.0.1","port":21740,"token":"t","pid":-1,"version":"v"})",
      R"({"host":"127.0.0.1","port":21740,"token":"t","pid":4294967296,"version":"v"})",
      R"({"host":"127.0.0.1","port":1,"port":2,"token":"t","pid":9,"version":"v"})",
      R"({"host":1,"port":21740,"token":"t","pid":9,"version":"v"})",
      good + " x",
      "[" + good + "]",
      "",
      "{\"host\":\"\xff\",\"port\":1,\"token\":\"t\",\"pid\":9,\"version\":\"v\"}",
      // Whatever follows the object, a NUL included, makes the file invalid.
      good + std::string(1, '\0'),
      good + std::string(1, '\0') + "garbage",
      // A token that would add header lines to a request head.
      R"({"host":"127.0.0.1","port":1,"token":"t\r\nX-Evil: 1","pid":9,"version":"v"})",
      R"({"host":"127.0.0.1","port":1,"token":"t\u0000","pid":9,"version":"v"})",
      R"({"host":"127.0.0.1","port":1,"token":"t\tu","pid":9,"version":"v"})",
      // The record is an object, not its values in a list.
      R"(["127.0.0.1",21740,"t",9,"0.1.7"])",
  };
  for (const auto& text : bad) EXPECT_FALSE(parse_discovery_record(text)) << text;
  // A key repeated inside a nested value is not a repeated record key.
  EXPECT_TRUE(parse_discovery_record(
      R"({"host":"h","port":1,"token":"t","pid":9,"version":"v","x":{"a":1},"y":{"a":2}})"));
}

// Four ways of having no server give one code: no file, a file that is not JSON, a port without a
// listener, and a host under .invalid, an ending reserved so that it never resolves.
TEST_F(ClientTest, WithoutAReachableServerTheAppIsNotRunning) {
  const auto missing = get();
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, "APP_NOT_RUNNING");
  EXPECT_EQ(missing.error().message, kNotRunning);

  write_discovery("{not json");
  EXPECT_EQ(get().error().code, "APP_NOT_RUNNING");

  point_at(closed_port());
  const auto stale = get();
  ASSERT_FALSE(stale.ok());
  EXPECT_EQ(format_coded_error(stale.error()), "[APP_NOT_RUNNING] " + kNotRunning);

  point_at(21740, "host.invalid");
  EXPECT_EQ(get().error().code, "APP_NOT_RUNNING");
}

TEST_F(ClientTest, SendsTheTokenOnlyToALoopbackHost) {
  FakeHttpServer server(reply("HTTP/1.1 200 OK", R"({"ok":true,"data":1})"));
  // A documentation-range address: never contacted, so the server sees no request at all.
  point_at(server.port(), "192.0.2.1");
  const auto result = get();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().code, "APP_NOT_RUNNING");
  // The name localhost passes the host check just as the numeric address does. The server still
  // has its one connection to give, since the first get() did not use it up.
  point_at(server.port(), "localhost");
  const auto local = get();
  ASSERT_TRUE(local.ok()) << format_coded_error(local.error());
  EXPECT_EQ(local.value(), 1);
}

TEST_F(ClientTest, WritesTheExactRequestHead) {
  {
    FakeHttpServer server(reply("HTTP/1.1 200 OK", R"({"ok":true,"data":null})"));
    point_at(server.port());
    // The query is already escaped and goes out unchanged: a%20b must not become a%2520b.
    const auto result = AiHttpClient(dir_).request("GET", "/api/v1/tasks?q=a%20b", std::nullopt);
    ASSERT_TRUE(result.ok()) << format_coded_error(result.error());
    EXPECT_TRUE(result.value().is_null());
    // request() joins the serving thread, so the text is complete when compared. Without a body
    // the head has neither Content-Type nor Content-Length.
    EXPECT_EQ(server.request(),
              "GET /api/v1/tasks?q=a%20b HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                  "\r\nAuthorization: Bearer tok123\r\nConnection: close\r\n\r\n");
  }
  FakeHttpServer server(reply("HTTP/1.1 201 Created", R"({"ok":true,"data":{"id":"x"}})"));
  point_at(server.port());
  const json body = {{"title", "完成"}, {"estimatedMin", 30}, {"a", nullptr}};
  const auto result = AiHttpClient(dir_).request("POST", "/api/v1/tasks", body);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value(), json({{"id", "x"}}));
  // nlohmann::json keeps object keys sorted, so a, estimatedMin and title come out in this order
  // and not as listed in the initialiser. The two Chinese characters are sent as raw UTF-8, three
  // bytes each, which makes the body 45 bytes long, and the header must say 45.
  const std::string sent_body = R"({"a":null,"estimatedMin":30,"title":"完成"})";
  EXPECT_EQ(server.request(),
            "POST /api/v1/tasks HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                "\r\nAuthorization: Bearer tok123\r\nConnection: close\r\n"
                "Content-Type: application/json\r\nContent-Length: " +
                std::to_string(sent_body.size()) + "\r\n\r\n" + sent_body);
}

// The data member is handed over alone when ok is the boolean true and data is present, and a null
// counts as present. Otherwise the caller gets the whole document, so ok:false under status 200 is
// still a success at this level, and the string "true" does not unwrap.
TEST_F(ClientTest, SuccessBodiesGiveTheDataOrTheWholeDocument) {
  struct Case {
    std::string body;
    json expected;
  };
  const std::vector<Case> cases = {
      {R"({"ok":true,"data":null})", nullptr},
      {R"({"ok":true})", json({{"ok", true}})},
      {R"({"ok":false,"data":3})", json({{"ok", false}, {"data", 3}})},
      {R"({"ok":"true","data":3})", json({{"ok", "true"}, {"data", 3}})},
      {R"([1,2])", json({1, 2})},
      {" \n {\"ok\":true,\"data\":[]} \n", json::array()},
  };
  for (const auto& c : cases) {
    const auto result = exchange(reply("HTTP/1.1 200 OK", c.body));
    ASSERT_TRUE(result.ok()) << c.body << ": " << format_coded_error(result.error());
    EXPECT_EQ(result.value(), c.expected) << c.body;
  }
}

// For a caller that passes the answer on: the data's bytes as the server sent them, and every
// failure as the value's answer fails.
TEST_F(ClientTest, TheTextAnswerIsTheDataAsSentAndFailsAsTheValueDoes) {
  struct Case {
    std::string response;
    std::string text;  // empty: a failure
  };
  // A parse followed by a dump would turn the first data into {"a":[2],"b":1}; the kept key order
  // and the space after the comma show that the bytes were passed on. White space around a whole
  // document is dropped.
  const std::vector<Case> cases = {
      {reply("HTTP/1.1 200 OK", R"({"data":{"b":1, "a":[2]},"ok":true})"), R"({"b":1, "a":[2]})"},
      {reply("HTTP/1.1 200 OK", R"({"ok":true,"data":"é"})"), R"("é")"},
      {reply("HTTP/1.1 200 OK", " \n [1,2] \n"), "[1,2]"},
      {reply("HTTP/1.1 200 OK", R"({"ok":"true","data":3})"), R"({"ok":"true","data":3})"},
      {reply("HTTP/1.1 200 OK", R"({"ok":true,"data":[1,]})"), ""},
      {reply("HTTP/1.1 200 OK", std::string(200, '[') + std::string(200, ']')), ""},  // too deep
      {reply("HTTP/1.1 200 OK", ""), ""},
      {reply("HTTP/1.1 404 Not Found", R"({"ok":false,"error":{"code":"NOT_FOUND","message":"gone"}})"), ""},
      {reply("HTTP/1.1 500 Internal", "oops"), ""},
  };
  for (const auto& c : cases) {
    const auto value = exchange(c.response);
    const auto text = exchange_text(c.response);
    // An empty text can stand for failure because no JSON value is written as empty text.
    ASSERT_EQ(text.ok(), !c.text.empty()) << c.response;
    ASSERT_EQ(value.ok(), text.ok()) << c.response;
    if (text.ok()) {
      EXPECT_EQ(text.value().value, c.text) << c.response;
      EXPECT_EQ(json::parse(text.value().value), value.value()) << c.response;
    } else {
      EXPECT_EQ(text.error(), value.error()) << c.response;
    }
  }
}

TEST_F(ClientTest, ErrorStatusesGiveTheServersMessage) {
  struct Case {
    std::string response;
    std::string code;
    std::string message;
  };
  // The message is error.message when that is a string, else the top-level message, and it is
  // trimmed. In the second case 5 is not a string, so "top" is used; three blanks trim to nothing,
  // which leaves "HTTP 500". A 301 is an error even with ok:true in its body, while a body that is
  // not JSON changes the code to PROTOCOL_ERROR.
  const std::vector<Case> cases = {
      {reply("HTTP/1.1 404 Not Found",
             R"({"ok":false,"error":{"code":"NOT_FOUND","message":" task not found "}})"),
       "HTTP_ERROR", "task not found"},
      {reply("HTTP/1.1 401 Unauthorized", R"({"error":{"message":5},"message":"top"})"), "HTTP_ERROR", "top"},
      {reply("HTTP/1.1 500 Internal", R"({"message":"   "})"), "HTTP_ERROR", "HTTP 500"},
      {reply("HTTP/1.1 503 Busy", R"([1])"), "HTTP_ERROR", "HTTP 503"},
      {reply("HTTP/1.1 500 Internal", "oops"), "PROTOCOL_ERROR", ""},
      {reply("HTTP/1.1 301 Moved", R"({"ok":true,"data":1})"), "HTTP_ERROR", "HTTP 301"},
  };
  for (const auto& c : cases) {
    const auto result = exchange(c.response);
    ASSERT_FALSE(result.ok()) << c.response;
    EXPECT_EQ(result.error().code, c.code) << c.response;
    if (!c.message.empty()) {
      EXPECT_EQ(result.error().message, c.message) << c.response;
    }
  }
  // The wording is pinned at both ends and left open between them: the status in front, the body
  // in parentheses at the end. An empty body gives "()".
  const auto not_json = exchange(reply("HTTP/1.1 500 Internal", "oops"));
  EXPECT_TRUE(not_json.error().message.starts_with("invalid JSON response (500): "))
      << not_json.error().message;
  EXPECT_TRUE(not_json.error().message.ends_with(" (oops)"));
  const auto empty = exchange(reply("HTTP/1.1 200 OK", ""));
  EXPECT_EQ(empty.error().code, "PROTOCOL_ERROR");
  EXPECT_TRUE(empty.error().message.starts_with("invalid JSON response (200): "));
  EXPECT_TRUE(empty.error().message.ends_with("()"));
}

TEST_F(ClientTest, ReadsTheBodyByItsLastValidLength) {
  struct Case {
    std::string response;
    json expected;
  };
  // A later valid length replaces an earlier one and an invalid one is passed over: 3 then abc
  // reads 3 bytes, [1], and leaves xx; 2 then 3 reads 3. Names match in either case and with a
  // space before the colon, and +1 counts as 1, so just the 7 is parsed. Without a length the body
  // runs to the close, and a close before the announced length ends it without an error.
  const std::vector<Case> cases = {
      // The first length is valid, the second is not a number.
      {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: abc\r\n\r\n[1]xx", json::array({1})},
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length : 3\r\n\r\n[1]", json::array({1})},
      {"HTTP/1.1 200 OK\r\nCONTENT-LENGTH: +1\r\n\r\n7 trailing", 7},
      {"HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n[1, 2]", json::array({1, 2})},  // shorter than announced
      {"HTTP/1.1 200 OK\r\nX-Other: 1\r\n\r\n{\"ok\":true,\"data\":\"eof\"}", "eof"},  // until close
      {"HTTP/1.1 +200\r\n\r\n[]", json::array()},
      {"HTTP/1.0  204   whatever reason\r\n\r\n{}", json::object()},
  };
  for (const auto& c : cases) {
    const auto result = exchange(c.response);
    ASSERT_TRUE(result.ok()) << c.response << ": " << format_coded_error(result.error());
    EXPECT_EQ(result.value(), c.expected) << c.response;
  }
}

TEST_F(ClientTest, MalformedResponsesAreProtocolErrors) {
  struct Case {
    std::string response;
    std::string message;
  };
  // 65536 is one more than 16 bits can hold. The fourth response closes before the blank line that
  // ends a head. The last sends over 70000 bytes of head without that line, so the size limit is
  // reported and not the early close.
  const std::vector<Case> cases = {
      {"HTTP/1.1\r\n\r\n{}", "invalid status line: HTTP/1.1"},
      {"HTTP/1.1 abc OK\r\n\r\n{}", "invalid status line: HTTP/1.1 abc OK"},
      {"HTTP/1.1 65536 OK\r\n\r\n{}", "invalid status line: HTTP/1.1 65536 OK"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n", "unexpected EOF before HTTP headers"},
      {"", "unexpected EOF before HTTP headers"},
      {"HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'a'), "HTTP response headers too large"},
  };
  for (const auto& c : cases) {
    const auto result = exchange(c.response);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, "PROTOCOL_ERROR");
    EXPECT_EQ(result.error().message, c.message);
  }
}

TEST_F(ClientTest, RefusesAResponseAboveTheCapWithoutReservingItsDeclaredLength) {
  // The header announces 2^64-1 bytes and 3 arrive. Memory reserved from the header would fail
  // here; reading what comes until the close gives [1].
  const auto declared = exchange("HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551615\r\n\r\n[1]");
  ASSERT_TRUE(declared.ok()) << format_coded_error(declared.error());
  EXPECT_EQ(declared.value(), json::array({1}));

  // 64u << 20 is 64 MiB; with the 10 extra letters, two brackets and two quotes the body is 14
  // bytes over that. No length is announced, so the refusal has to come from counting the bytes
  // received.
  const std::string huge = "[\"" + std::string((64u << 20) + 10, 'a') + "\"]";
  const auto result = exchange("HTTP/1.1 200 OK\r\n\r\n" + huge);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(format_coded_error(result.error()), "[PROTOCOL_ERROR] HTTP response body too large");
}

// The lookup is passed in, so the result does not depend on the variables of the machine running
// the test. QUILLMERE_DATA_DIR is enough by itself: the second lookup answers nothing for HOME and
// still yields a client.
TEST(ClientFromEnv, NeedsADataFolder) {
  const auto none = AiHttpClient::from_env([](const char*) { return std::optional<std::string>(); });
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(format_coded_error(none.error()), "[PROTOCOL_ERROR] 无法解析用户目录 HOME");
  const auto set = AiHttpClient::from_env([](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "QUILLMERE_DATA_DIR") return "/d";
    return std::nullopt;
  });
  ASSERT_TRUE(set.ok());
  EXPECT_EQ(set.value().data_dir(), "/d");
}

}  // namespace
}  // namespace qm::ai_service
