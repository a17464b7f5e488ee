#include "commands/export/file_dialog_steps.h"

#include "support/utf8.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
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
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int code = errno;
      ::close(fd);
      return err(system_error_text(code));
    }
    written += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return err(system_error_text(errno));
  return ok_status();
}

Result<std::string> read_utf8_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return err(system_error_text(errno != 0 ? errno : ENOENT));
  // An import file can be large: read it into one buffer of its size, not a growing one.
  std::string content;
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  if (!size_error && size > 0) {
    content.resize(static_cast<std::size_t>(size));
    in.read(content.data(), static_cast<std::streamsize>(size));
    content.resize(static_cast<std::size_t>(in.gcount()));
  }
  if (in.good()) {
    // What the file gained meanwhile, or all of it when its size could not be read.
    std::ostringstream rest;
    rest << in.rdbuf();
    content += std::move(rest).str();
  }
  if (in.bad()) return err(system_error_text(errno != 0 ? errno : EIO));
  if (!is_valid_utf8(content)) return err("stream did not contain valid UTF-8");
  return content;
}

std::string path_reply_text(const std::string& path) { return utf8_lossy(path); }

}  // namespace qm::commands
