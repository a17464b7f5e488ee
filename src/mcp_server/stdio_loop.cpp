#include "mcp_server/stdio_loop.h"

#include "mcp_server/jsonrpc.h"
#include "support/unicode_trim.h"
#include "support/utf8.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>

namespace qm::mcp_server {
namespace {

std::string os_error(int code) {
  return std::strerror(code) + std::string(" (os error ") + std::to_string(code) + ")";
}

// Reads lines, the line feed included, from a file descriptor.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  struct Line {
    std::string bytes;  // empty at the end of input
    std::optional<std::string> error;
  };

  Line next() {
    for (;;) {
      // Only the bytes read since the last look can hold the line feed.
      if (const auto at = buffer_.find('\n', scanned_); at != std::string::npos) return take_line(at + 1);
      scanned_ = buffer_.size();
      if (eof_) return take_line(buffer_.size());
      const std::size_t before = buffer_.size();
      buffer_.resize(before + kChunk);
      const ssize_t n = read(fd_, buffer_.data() + before, kChunk);
      buffer_.resize(before + static_cast<std::size_t>(n > 0 ? n : 0));
      if (n < 0) {
        if (errno == EINTR) continue;
        return Line{{}, os_error(errno)};
      }
      if (n == 0) eof_ = true;
    }
  }

 private:
  static constexpr std::size_t kChunk = 65536;

  // The first `length` bytes as the line; a line that is the whole buffer moves out uncopied.
  Line take_line(std::size_t length) {
    scanned_ = 0;
    if (length == buffer_.size()) return Line{std::exchange(buffer_, std::string()), std::nullopt};
    Line line{buffer_.substr(0, length), std::nullopt};
    buffer_.erase(0, length);
    return line;
  }

  int fd_;
  std::string buffer_;
  std::size_t scanned_ = 0;
  bool eof_ = false;
};

std::optional<std::string> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

}  // namespace

int serve_mcp(int in_fd, int out_fd, std::ostream& diagnostics, const ai_service::AiHttpClient& client) {
  LineReader reader(in_fd);
  for (;;) {
    const LineReader::Line line = reader.next();
    if (line.error || !is_valid_utf8(line.bytes)) {
      diagnostics << "[quillmere-mcp] stdin read error: "
                  << line.error.value_or("stream did not contain valid UTF-8") << std::endl;
      return 1;
    }
    if (line.bytes.empty()) return 0;
    const std::string_view trimmed = trim_unicode(line.bytes);
    if (trimmed.empty()) continue;
    auto reply = handle_line(trimmed, client);
    if (!reply) continue;
    // Each reply leaves in one write, so the agent sees it at once; nothing is held back.
    reply->push_back('\n');
    if (const auto failed = write_all(out_fd, *reply)) {
      diagnostics << "[quillmere-mcp] stdout write error: " << *failed << std::endl;
      return 1;
    }
  }
}

}  // namespace qm::mcp_server
