/*
 * Lets one process per data folder hold an flock on a lock file, with its process id written
 * inside. claim_instance either returns the held lock or reads the holder's id, which
 * ask_first_instance_to_raise then signals.
 */
#include "lib/single_instance.h"

#include "support/private_files.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace qm {
namespace {

constexpr const char* kLockFileName = "instance.lock";

std::string system_error(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Accepts a positive number such as "1234" plus newline. An empty file, as when the holder has not
// written yet, or text that is no number gives no id.
std::optional<pid_t> read_pid(int fd) {
  char buffer[32] = {};
  const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return std::nullopt;
  try {
    const long pid = std::stol(std::string(buffer, static_cast<std::size_t>(n)));
    if (pid > 0) return static_cast<pid_t>(pid);
  } catch (...) {
  }
  return std::nullopt;
}

void write_pid(int fd) {
  const std::string text = std::to_string(getpid()) + "\n";
  // Emptied first, so that a shorter id leaves no digits of an older one behind.
  if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, text.data(), text.size(), 0);
}

}  // namespace

// The source gives up its descriptor, so that only one destructor closes it.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

InstanceLock::~InstanceLock() {
  // Closing the descriptor releases the lock; the file itself stays.
  if (fd_ >= 0) close(fd_);
}

Result<InstanceClaim> claim_instance(const std::filesystem::path& data_dir) {
  if (Status made = create_private_dirs(data_dir); !made) return err("instance lock: " + made.error());
  const std::string path = (data_dir / kLockFileName).string();
  // O_CLOEXEC keeps programs started later from inheriting the descriptor and holding the lock
  // after this process ends.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return err(system_error("instance lock"));
  // Before anyone can read our pid: a raise must not end a process that is still starting.
  std::signal(SIGUSR2, SIG_IGN);
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    write_pid(fd);
    return InstanceClaim{InstanceLock(fd), std::nullopt};
  }
  // Saved at once, because reading the id and closing the file can change errno.
  const int why = errno;
  InstanceClaim other{InstanceLock(), read_pid(fd)};
  close(fd);
  if (why != EWOULDBLOCK) {
    errno = why;
    return err(system_error("instance lock"));
  }
  return other;
}

Status ask_first_instance_to_raise(pid_t pid) {
  if (kill(pid, SIGUSR2) != 0) return err(system_error("raise the running instance"));
  return ok_status();
}

}  // namespace qm
