#include "api_server/transport/http_request.h"

#include "api_server/transport/text_util.h"
#include "support/text.h"
#include "support/utf8.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

namespace qm::api {
namespace {

constexpr std::size_t kReadPiece = 4096;
constexpr std::string_view kBlankLine = "\r\n\r\n";

using Clock = std::chrono::steady_clock;

constexpr const char* kDeadlineExceeded = "request deadline exceeded";

HttpReadFailure failure(std::uint16_t status, std::string message, bool unread_input = false) {
  return HttpReadFailure{status, std::move(message), unread_input};
}

// A client cut off by the deadline may still be sending: its bytes must be drained, or closing
// resets the connection and the client never reads the answer.
HttpReadFailure read_failure(const char* context, const std::string& error) {
  return failure(400, context + error, error == kDeadlineExceeded);
}

// Reads one piece, giving the read no more time than the whole request has left.
Result<std::size_t> read_piece(const Socket& connection, std::string& buffer, const HttpReadLimits& limits,
                               Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left <= std::chrono::milliseconds(0)) return err(std::string(kDeadlineExceeded));
  set_read_timeout(connection, std::min(left, limits.read_timeout));
  char piece[kReadPiece];
  auto n = read_some(connection, piece, sizeof piece);
  if (n.ok()) {
    buffer.append(piece, *n);
  } else if (Clock::now() >= deadline) {
    return err(std::string(kDeadlineExceeded));
  }
  return n;
}

// The standard unsigned reading: digits with an optional leading '+', at most 64 bits.
std::uint64_t content_length_of(const HttpRequest& request) {
  auto it = request.headers.find("content-length");
  if (it == request.headers.end()) return 0;
  std::string_view text = it->second;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

std::vector<std::string_view> split_on_whitespace(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_ascii_space(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !is_ascii_space(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

std::variant<HttpRequest, HttpReadFailure> parse_header_block(const std::string& block) {
  if (!is_valid_utf8(block)) return failure(400, "non-UTF8 HTTP headers", true);
  HttpRequest request;
  std::string_view rest = block;
  bool first = true;
  for (;;) {
    std::size_t end = rest.find("\r\n");
    std::string_view line = rest.substr(0, end);
    if (first) {
      auto words = split_on_whitespace(line);
      if (words.empty()) return failure(400, "missing HTTP method", true);
      if (words.size() < 2) return failure(400, "missing HTTP target", true);
      request.method = ascii_upper(words[0]);
      request.target = std::string(words[1]);
      first = false;
    } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      request.headers[ascii_lower(trim_whitespace(line.substr(0, colon)))] =
          std::string(trim_whitespace(line.substr(colon + 1)));
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  return request;
}

HttpReadResult read_http_request(const Socket& connection, const HttpReadLimits& limits) {
  const auto deadline = Clock::now() + limits.request_deadline;
  std::string buffer;
  buffer.reserve(2048);
  std::size_t blank_line = std::string::npos;
  while (blank_line == std::string::npos) {
    std::size_t before = buffer.size();
    auto n = read_piece(connection, buffer, limits, deadline);
    if (!n.ok()) return read_failure("read request: ", n.error());
    if (*n == 0) return failure(400, "empty HTTP request");
    // Look again only where a new blank line can start.
    std::size_t from = before >= 3 ? before - 3 : 0;
    blank_line = buffer.find(kBlankLine, from);
    if (blank_line == std::string::npos && buffer.size() > kMaxHeaderBytes) {
      return failure(431, "HTTP headers too large", true);
    }
  }

  auto parsed = parse_header_block(buffer.substr(0, blank_line));
  if (auto* fault = std::get_if<HttpReadFailure>(&parsed)) return *fault;
  HttpRequest request = std::move(std::get<HttpRequest>(parsed));

  std::uint64_t length = content_length_of(request);
  if (length > kMaxBodyBytes) return failure(413, "request body too large", true);

  std::string body = buffer.substr(blank_line + kBlankLine.size());
  body.reserve(static_cast<std::size_t>(length));
  while (body.size() < length) {
    auto n = read_piece(connection, body, limits, deadline);
    if (!n.ok()) return read_failure("read request body: ", n.error());
    if (*n == 0) return failure(400, "unexpected EOF while reading body");
  }
  body.resize(static_cast<std::size_t>(length));
  request.body = std::move(body);
  return request;
}

}  // namespace qm::api
