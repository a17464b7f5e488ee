#pragma once

#include "support/result.h"

#include <filesystem>
#include <optional>
#include <sys/types.h>

namespace qm {

struct InstanceClaim;

// One desktop application per user: the first start holds a lock on a file in the data folder
// for its whole life, with its process id in it. A later start finds the lock taken, asks the
// first to raise its main window (SIGUSR2; the script engine keeps SIGUSR1 for its collector) and ends
// without opening the database or touching the discovery file.
class InstanceLock {
 public:
  InstanceLock() = default;
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&&) = delete;
  ~InstanceLock();
  bool held() const { return fd_ >= 0; }

 private:
  friend Result<InstanceClaim> claim_instance(const std::filesystem::path& data_dir);
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

struct InstanceClaim {
  InstanceLock lock;             // held: this process is the first
  std::optional<pid_t> running;  // else the first one's process id, when it could be read
};

// Takes the lock, or finds who holds it. Ignores SIGUSR2 from here on, so that a raise asked
// for before the event loop listens does not end this process. Errors: the folder or the lock
// file cannot be made.
Result<InstanceClaim> claim_instance(const std::filesystem::path& data_dir);

// Asks the first instance to raise its main window.
Status ask_first_instance_to_raise(pid_t pid);

}  // namespace qm
