#include "mcp_server/stdio_loop.h"

#include "mcp_server/jsonrpc.h"
#include "support/unicode_trim.h"
#include "support/utf8.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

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
      if (const auto at = buffer_.find('\n'); at != std::string::npos) {
        Line line{buffer_.substr(0, at + 1), std::nullopt};
        buffer_.erase(0, at + 1);
        return line;
      }
      if (eof_) {
        Line line{std::move(buffer_), std::nullopt};
        buffer_.clear();
        return line;
      }
      char chunk[65536];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Line{{}, os_error(errno)};
      }
      if (n == 0) eof_ = true;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
  std::string buffer_;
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
    const auto reply = handle_line(trimmed, client);
    if (!reply) continue;
    // Each reply leaves in one write, so the agent sees it at once; nothing is held back.
    if (const auto failed = write_all(out_fd, *reply + "\n")) {
      diagnostics << "[quillmere-mcp] stdout write error: " << *failed << std::endl;
      return 1;
    }
  }
}

}  // namespace qm::mcp_server
