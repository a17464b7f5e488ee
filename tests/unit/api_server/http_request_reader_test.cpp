// The request reader fed piece by piece, as the connection loop feeds it.
#include "api_server/transport/http_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::api {
namespace {

using Progress = HttpRequestReader::Progress;

struct Fed {
  Progress progress = Progress::more;
  HttpRequestReader reader;
};

// Feeds `bytes` in pieces of `piece` bytes (the last maybe shorter), then, when `closed`, the
// empty piece of a closed peer; stops at the first piece that ends the request.
void feed(Fed& fed, const std::string& bytes, std::size_t piece, bool closed = false) {
  for (std::size_t at = 0; at < bytes.size() && fed.progress == Progress::more; at += piece) {
    fed.progress = fed.reader.take(std::string_view(bytes).substr(at, piece));
  }
  if (closed && fed.progress == Progress::more) fed.progress = fed.reader.take({});
}

TEST(HttpRequestReader, PiecesMakeTheSameRequestWhereverTheyAreCut) {
  const std::string request =
      "post /x HTTP/1.1\r\nContent-Length: 5\r\nA: b\r\n\r\nhelloGET / HTTP/1.1\r\n\r\n";
  for (std::size_t piece : {1u, 2u, 3u, 7u, 4096u}) {
    Fed fed;
    feed(fed, request, piece);
    ASSERT_EQ(fed.progress, Progress::done) << piece;
    HttpRequest got = fed.reader.take_request();
    EXPECT_EQ(got.method, "POST") << piece;
    EXPECT_EQ(got.target, "/x") << piece;
    EXPECT_EQ(got.headers.at("a"), "b") << piece;
    EXPECT_EQ(got.body, "hello") << piece;  // the pipelined request is dropped
  }
}

TEST(HttpRequestReader, HeaderLimitCountsWholePieces) {
  // 16 full pieces (65,536 bytes) without the blank line, then a piece that ends with it: read.
  const std::string head = "GET / HTTP/1.1\r\nX: " + std::string(65536 + 96 - 19, 'a');
  Fed accepted;
  feed(accepted, head + "\r\n\r\n", kReadPiece);
  EXPECT_EQ(accepted.progress, Progress::done);

  Fed refused;
  feed(refused, head + std::string(4096, 'a') + "\r\n\r\n", kReadPiece);
  ASSERT_EQ(refused.progress, Progress::failed);
  EXPECT_EQ(refused.reader.failure().status, 431);
  EXPECT_EQ(refused.reader.failure().message, "HTTP headers too large");
  EXPECT_TRUE(refused.reader.failure().unread_input);
}

TEST(HttpRequestReader, EndsAndTimeOutsInHeadAndBody) {
  struct Case {
    std::string sent;
    bool in_body;
  };
  const Case head{"GET / HTTP/1.1\r\nHost: x", false};
  const Case body{"POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", true};
  for (const Case& c : {head, body}) {
    Fed closed;
    feed(closed, c.sent, kReadPiece, true);
    ASSERT_EQ(closed.progress, Progress::failed) << c.sent;
    EXPECT_EQ(closed.reader.failure().message,
              c.in_body ? "unexpected EOF while reading body" : "empty HTTP request");
    EXPECT_FALSE(closed.reader.failure().unread_input);

    Fed waiting;
    feed(waiting, c.sent, kReadPiece);
    ASSERT_EQ(waiting.progress, Progress::more);
    const std::string context = c.in_body ? "read request body: " : "read request: ";
    HttpReadFailure idle = waiting.reader.timed_out(false);
    EXPECT_EQ(idle.message, context + "Resource temporarily unavailable (os error 11)");
    EXPECT_FALSE(idle.unread_input);
    HttpReadFailure late = waiting.reader.timed_out(true);
    EXPECT_EQ(late.message, context + "request deadline exceeded");
    EXPECT_TRUE(late.unread_input);  // the client may still be sending: drain it
    EXPECT_EQ(waiting.reader.read_failed("Connection reset by peer (os error 104)").message,
              context + "Connection reset by peer (os error 104)");
  }
}

TEST(HttpRequestReader, BodyLimitIsDecidedAtTheHead) {
  Fed exact;
  feed(exact, "POST / HTTP/1.1\r\nContent-Length: 4194304\r\n\r\n", kReadPiece);
  EXPECT_EQ(exact.progress, Progress::more);
  Fed over;
  feed(over, "POST / HTTP/1.1\r\nContent-Length: 4194305\r\n\r\n", kReadPiece);
  ASSERT_EQ(over.progress, Progress::failed);
  EXPECT_EQ(over.reader.failure().status, 413);
  EXPECT_TRUE(over.reader.failure().unread_input);
}

}  // namespace
}  // namespace qm::api
