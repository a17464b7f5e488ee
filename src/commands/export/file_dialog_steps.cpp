/*
 * Carries a file dialog's work from the window it hangs on, through the check of the chosen
 * location, to the POSIX calls that write or read the file. The functions share no state: a
 * command asks for the parent before it opens the dialog, checks the answer, and hands the
 * resulting path to the write or the read. Failed system calls come back as error results that
 * carry the system's text and its error number.
 */
#include "commands/export/file_dialog_steps.h"

#include "support/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::commands {
namespace {

std::string system_error_text(int code) {
  return std::strerror(code) + std::string(" (os error ") + std::to_string(code) + ")";
}

}  // namespace

std::optional<std::string> dialog_parent(shell::App& app) {
  if (!app.windows().exists("main")) return std::nullopt;
  Result<shell::WindowReading> r = app.windows().read("main");
  if (!r || !r->visible) return std::nullopt;
  return std::string("main");
}

Result<std::string> chosen_path(const std::string& location, std::string_view context) {
  if (location.empty() || !std::filesystem::path(location).is_absolute()) {
    return err(std::string(context) + ": not a file-system path: " + location);
  }
  return location;
}

Status write_file_in_place(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return err(system_error_text(errno));
  std::size_t written = 0;
  // One write may take only part of the bytes, so each round goes on from what is already written;
  // an interrupted call is simply repeated.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may overwrite errno.
      const int code = errno;
      ::close(fd);
      return err(system_error_text(code));
    }
    written += static_cast<std::size_t>(n);
  }
  // A delayed write error may surface only at close, so its result counts too.
  if (::close(fd) != 0) return err(system_error_text(errno));
  return ok_status();
}

Result<std::string> read_utf8_file(const std::string& path, std::size_t max_bytes) {
  // Not blocking on open: a named pipe with no writer would otherwise wait for one forever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return err(system_error_text(errno));
  // Closes the descriptor on every return below.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return err(system_error_text(errno));
  // A device or a pipe can be endless (/dev/zero); only a file has a size to trust.
  if (!S_ISREG(info.st_mode)) return err("not a regular file");
  // The shift turns bytes into MiB: 536870912 >> 20 gives 512.
  const std::string too_large = "the file is larger than " + std::to_string(max_bytes >> 20) + " MiB";
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) return err(too_large);
  // One buffer of the file's size; a file that grows meanwhile is read on up to the bound.
  std::string content(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  while (true) {
    // A full buffer does not prove the end of the file; only a read of zero does. The buffer may
    // therefore grow to one byte past the bound: with a bound of 100 and a file of 100 bytes it
    // becomes 101, and the next read either returns 0 and ends the loop or fills byte 101, which
    // is refused as too large.
    if (filled == content.size()) {
      if (content.size() > max_bytes) return err(too_large);
      content.resize(std::min(content.size() + 65536, max_bytes + 1));
    }
    const ssize_t n = ::read(fd, content.data() + filled, content.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return err(system_error_text(errno));
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  // Drops the unread tail, left by the growth step or by a file that shrank.
  content.resize(filled);
  if (!is_valid_utf8(content)) return err("stream did not contain valid UTF-8");
  return content;
}

std::string path_reply_text(const std::string& path) { return utf8_lossy(path); }

}  // namespace qm::commands
