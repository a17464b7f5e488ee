/*
 * Publishes the running API's address, token and process id in a small JSON file in the data
 * folder, and takes the file away again. Writing goes through a temporary file and a rename;
 * removal first reads the pid in the file, so that one process does not delete the entry of
 * another live one.
 */
#include "api_server/discovery_file.h"

#include "api_server/transport/socket.h"
#include "support/json_record.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::api {

std::string render_discovery_file(const ApiDiscoveryFile& record) {
  // The ordered type keeps the members in insertion order; the plain json type would sort them by
  // name.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["host"] = record.host;
  json["port"] = record.port;
  json["token"] = record.token;
  json["pid"] = record.pid;
  json["version"] = record.version;
  return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

// The process id and two random numbers make a clash unlikely; if one happens, the exclusive open
// fails instead of overwriting.
std::string temporary_name() {
  std::random_device device;
  std::ostringstream name;
  name << '.' << kDiscoveryFileName << '.' << ::getpid() << '.' << std::hex << device() << device();
  return name.str();
}

Status write_text_exclusive(const std::filesystem::path& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return err(system_error_text(errno));
  Socket file(fd);  // closes the descriptor on every path
  ::fchmod(fd, 0600);
  // write may take only part of the text, so the loop drops what was written and goes on; an
  // interrupted call is simply repeated.
  std::string_view rest = text;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return err(system_error_text(errno));
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return ok_status();
}

// The one member of a discovery file that decides whether it may be removed.
struct NamedPid {
  std::uint32_t pid = 0;
};

const json::Record<NamedPid>& json_record(const NamedPid*) {
  static const json::Record<NamedPid> record("NamedPid", {json::field("pid", &NamedPid::pid)});
  return record;
}

// The pid an existing discovery file names, if it can be read as one (strictly: nothing but
// white space after the object).
std::optional<std::uint32_t> pid_named_in(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  const std::string content = text.str();
  NamedPid named;
  // read_text_into yields a value that tests true on failure, so both halves of this condition
  // mean the text is unusable.
  if (!json::begins_with_object(content) || json::read_text_into(std::string_view(content), named))
    return std::nullopt;
  return named.pid;
}

// Signal 0 delivers nothing and only checks that the process exists. EPERM also means alive, but
// owned by another user. Pid 0 is ruled out first because kill would take it as the caller's own
// process group.
bool process_is_alive(std::uint32_t pid) {
  if (pid == 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

Status write_discovery_file(const std::filesystem::path& data_dir, const ApiDiscoveryFile& record) {
  std::string text = render_discovery_file(record);
  std::filesystem::path temporary = data_dir / temporary_name();
  if (auto written = write_text_exclusive(temporary, text); !written) {
    ::unlink(temporary.c_str());
    return written;
  }
  std::filesystem::path target = data_dir / kDiscoveryFileName;
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    // Saved before the unlink, which may overwrite errno.
    int error = errno;
    ::unlink(temporary.c_str());
    return err(system_error_text(error));
  }
  return ok_status();
}

void remove_discovery_file(const std::filesystem::path& data_dir, std::uint32_t own_pid) {
  std::filesystem::path target = data_dir / kDiscoveryFileName;
  auto named = pid_named_in(target);
  // With own pid 4200, a file naming 4300 stays while 4300 runs and goes once it has ended. A file
  // without a readable pid is removed too.
  if (named && *named != own_pid && process_is_alive(*named)) return;
  std::error_code ignored;
  std::filesystem::remove(target, ignored);
}

}  // namespace qm::api
