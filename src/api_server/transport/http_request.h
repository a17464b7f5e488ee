#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace qm::api {

struct HttpRequest {
  std::string method;                          // ASCII upper case
  std::string target;                          // path and query, still percent-encoded
  std::map<std::string, std::string> headers;  // lower-case names, trimmed values; last one wins
  std::string body;
};

struct HttpReadFailure {
  std::uint16_t status = 400;
  std::string message;
  // The peer may still be sending request bytes we did not read.
  bool unread_input = false;
};

inline constexpr std::size_t kMaxHeaderBytes = 65536;
inline constexpr std::size_t kMaxBodyBytes = 4194304;
// Requests are read in pieces of at most this size; the header limit is checked after each.
inline constexpr std::size_t kReadPiece = 4096;

struct HttpReadLimits {
  // Bounds the wait for every single piece.
  std::chrono::milliseconds read_timeout{5000};
  // Bounds the whole request, so a trickling client cannot hold its connection for ever.
  std::chrono::milliseconds request_deadline{20000};
};

// Reads one request from the pieces of bytes as they arrive, within the header and body limits.
class HttpRequestReader {
 public:
  enum class Progress { more, done, failed };

  HttpRequestReader() { buffer_.reserve(2048); }

  // Takes one piece of at most kReadPiece bytes; an empty piece means the peer closed.
  Progress take(std::string_view piece);
  // The failure when no piece came in time; `deadline` when the whole request's time ran out.
  HttpReadFailure timed_out(bool deadline) const;
  // The failure when reading failed with the system's text.
  HttpReadFailure read_failed(const std::string& system_text) const;

  const HttpReadFailure& failure() const { return failure_; }
  // True once the blank line after the headers has come.
  bool head_complete() const { return in_body_; }
  // The complete request, once take() said done.
  HttpRequest take_request() { return std::move(request_); }

 private:
  Progress take_head_piece(std::string_view piece);
  Progress take_body_piece(std::string_view piece);
  Progress fail(std::uint16_t status, std::string message, bool unread_input);
  Progress finish_if_complete();
  const char* context() const { return in_body_ ? "read request body: " : "read request: "; }

  std::string buffer_;  // the head while it is read, then the body
  HttpRequest request_;
  std::uint64_t body_length_ = 0;
  bool in_body_ = false;
  HttpReadFailure failure_;
};

// Parses a complete header block (everything before the blank line).
std::variant<HttpRequest, HttpReadFailure> parse_header_block(const std::string& block);

}  // namespace qm::api
