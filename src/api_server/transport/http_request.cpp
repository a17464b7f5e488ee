/*
 * Turns bytes arriving in pieces into one HTTP request, or a failure with the status to answer.
 * The reader gathers the head in its buffer until the blank line, parses it and checks the
 * announced body length, then uses the same buffer for the body. Callers feed take() until it says
 * done or failed, and then fetch the request or the failure.
 */
#include "api_server/transport/http_request.h"

#include "api_server/transport/socket.h"
#include "api_server/transport/text_util.h"
#include "support/text.h"
#include "support/utf8.h"

#include <cerrno>
#include <charconv>
#include <vector>

namespace qm::api {
namespace {

constexpr std::string_view kBlankLine = "\r\n\r\n";
constexpr const char* kDeadlineExceeded = "request deadline exceeded";

HttpReadFailure make_failure(std::uint16_t status, std::string message, bool unread_input = false) {
  return HttpReadFailure{status, std::move(message), unread_input};
}

// The standard unsigned reading: digits with an optional leading '+', at most 64 bits.
std::uint64_t content_length_of(const HttpRequest& request) {
  auto it = request.headers.find("content-length");
  if (it == request.headers.end()) return 0;
  std::string_view text = it->second;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  // from_chars reports overflow and stops at the first non-digit, so "12x" leaves end short of the
  // text and gives 0, like a missing header.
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
  if (!is_valid_utf8(block)) return make_failure(400, "non-UTF8 HTTP headers", true);
  HttpRequest request;
  std::string_view rest = block;
  bool first = true;
  for (;;) {
    std::size_t end = rest.find("\r\n");
    // On the last line end is npos, and substr then takes all that remains.
    std::string_view line = rest.substr(0, end);
    if (first) {
      auto words = split_on_whitespace(line);
      if (words.empty()) return make_failure(400, "missing HTTP method", true);
      if (words.size() < 2) return make_failure(400, "missing HTTP target", true);
      request.method = ascii_upper(words[0]);
      request.target = std::string(words[1]);
      first = false;
    } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      // Only the first colon splits, so "Host: a:80" is stored as "host" with "a:80"; a line
      // without a colon is skipped.
      request.headers[ascii_lower(trim_whitespace(line.substr(0, colon)))] =
          std::string(trim_whitespace(line.substr(colon + 1)));
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  return request;
}

HttpRequestReader::Progress HttpRequestReader::take(std::string_view piece) {
  return in_body_ ? take_body_piece(piece) : take_head_piece(piece);
}

HttpRequestReader::Progress HttpRequestReader::take_head_piece(std::string_view piece) {
  if (piece.empty()) return fail(400, "empty HTTP request", false);
  // With 10 bytes already held the search starts at 7, since up to three bytes of the four-byte
  // blank line may have come before.
  std::size_t before = buffer_.size();
  buffer_.append(piece);
  // Look again only where a new blank line can start.
  std::size_t blank_line = buffer_.find(kBlankLine, before >= 3 ? before - 3 : 0);
  if (blank_line == std::string::npos) {
    // This limit applies while no blank line has come: 65536 bytes still wait for more, 65537
    // fail.
    if (buffer_.size() > kMaxHeaderBytes) return fail(431, "HTTP headers too large", true);
    return Progress::more;
  }

  auto parsed = parse_header_block(buffer_.substr(0, blank_line));
  if (auto* fault = std::get_if<HttpReadFailure>(&parsed)) {
    failure_ = std::move(*fault);
    return Progress::failed;
  }
  request_ = std::move(std::get<HttpRequest>(parsed));
  body_length_ = content_length_of(request_);
  // Checked on the announced length, before waiting for the body; the client may still be sending
  // it, so the failure marks input as unread.
  if (body_length_ > kMaxBodyBytes) return fail(413, "request body too large", true);

  // The body grows with what arrives, not with what the head announces.
  buffer_.erase(0, blank_line + kBlankLine.size());
  // From here take() treats pieces as body, and timeouts and read errors name the body in their
  // text.
  in_body_ = true;
  // The body may have length 0 or have come along with the head, so completion is checked without
  // waiting for another piece.
  return finish_if_complete();
}

HttpRequestReader::Progress HttpRequestReader::take_body_piece(std::string_view piece) {
  if (piece.empty()) return fail(400, "unexpected EOF while reading body", false);
  buffer_.append(piece);
  return finish_if_complete();
}

HttpRequestReader::Progress HttpRequestReader::finish_if_complete() {
  if (buffer_.size() < body_length_) return Progress::more;
  // Bytes beyond the length (a pipelined request, say) are dropped.
  buffer_.resize(static_cast<std::size_t>(body_length_));
  // The buffer is moved from here, so a reader serves one request.
  request_.body = std::move(buffer_);
  return Progress::done;
}

HttpRequestReader::Progress HttpRequestReader::fail(std::uint16_t status, std::string message,
                                                    bool unread_input) {
  failure_ = make_failure(status, std::move(message), unread_input);
  return Progress::failed;
}

HttpReadFailure HttpRequestReader::timed_out(bool deadline) const {
  // A client cut off by the deadline may still be sending: its bytes must be drained, or closing
  // resets the connection and the client never reads the answer.
  if (deadline) return make_failure(400, std::string(context()) + kDeadlineExceeded, true);
  // An idle timeout carries the system's text for EAGAIN, the error a blocking read with a receive
  // timeout gives.
  return make_failure(400, context() + system_error_text(EAGAIN));
}

HttpReadFailure HttpRequestReader::read_failed(const std::string& system_text) const {
  return make_failure(400, context() + system_text);
}

}  // namespace qm::api
