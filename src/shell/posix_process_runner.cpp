/*
 * Starts child processes with posix_spawnp from an argument vector and a filtered copy of the
 * environment, with standard input tied to /dev/null. run gives the child two pipes, drains both
 * to their end and only then collects the exit status. spawn_detached leaves output on the
 * inherited descriptors and hands the waiting to a detached thread. An empty vector or a failed
 * start returns an error before there is a child to wait for.
 */
#include "shell/posix_process_runner.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qm::shell {

namespace {

// The pointers borrow the strings of argv, which must outlive the spawn call; posix_spawnp finds
// the end of the list by the closing null.
std::vector<char*> c_argv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  out.reserve(argv.size() + 1);
  for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// The loader sets this for WebKit's own processes only: a browser or mail program we open
// through xdg-open must keep its engine's allocator and the protection it brings.
constexpr std::string_view kOurAllocatorSetting = "Malloc=1";

std::vector<char*> child_environment() {
  std::vector<char*> out;
  for (char** e = environ; *e != nullptr; ++e) {
    // The whole entry is compared, so Malloc=10 would still be passed on. Kept entries point into
    // this process's own environment.
    if (*e != kOurAllocatorSetting) out.push_back(*e);
  }
  out.push_back(nullptr);
  return out;
}

struct Pipe {
  int fd[2] = {-1, -1};
  ~Pipe() {
    for (int f : fd) {
      if (f >= 0) close(f);
    }
  }
  void close_end(int i) {
    if (fd[i] >= 0) close(fd[i]);
    fd[i] = -1;
  }
};

// Reads both pipes to their end without letting either fill up and stall the child.
void read_both(int out_fd, int err_fd, std::string& out, std::string& err_text) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err_text};
  int open_count = 2;
  char buf[4096];
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // poll skips a negative descriptor, so a finished pipe no longer wakes the loop while the
        // other is still open.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

}  // namespace

Result<ProcessOutput> PosixProcessRunner::run(const std::vector<std::string>& argv) {
  if (argv.empty()) return err("empty argument vector");
  Pipe out, errp;
  // Close-on-exec keeps a child started meanwhile on another thread from holding these write ends
  // open; the dup2 copies on 1 and 2 lack the flag and survive.
  if (pipe2(out.fd, O_CLOEXEC) != 0 || pipe2(errp.fd, O_CLOEXEC) != 0) {
    return err(std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errp.fd[1], 2);
  pid_t pid = 0;
  auto args = c_argv(argv);
  auto env = child_environment();
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return err(std::strerror(rc));
  // While this process holds a write end, read never reports the end of the output and read_both
  // would not return.
  out.close_end(1);
  errp.close_end(1);

  ProcessOutput result;
  read_both(out.fd[0], errp.fd[0], result.stdout_text, result.stderr_text);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with 3 gives 3; death by SIGKILL gives -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

Status PosixProcessRunner::spawn_detached(const std::vector<std::string>& argv) {
  if (argv.empty()) return err("empty argument vector");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  auto args = c_argv(argv);
  auto env = child_environment();
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return err(std::strerror(rc));
  // Reap it whenever it ends, so no zombie stays behind.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return ok_status();
}

}  // namespace qm::shell
