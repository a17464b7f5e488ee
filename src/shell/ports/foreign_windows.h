#pragma once

#include "support/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::shell {

// A top-level window of another program, as the window manager lists it.
struct ForeignWindow {
  std::uint64_t id = 0;
  std::optional<std::int64_t> pid;  // _NET_WM_PID, when the program sets it
  std::string instance;             // WM_CLASS, first part
  std::string window_class;         // WM_CLASS, second part
  std::string title;
  bool operator==(const ForeignWindow&) const = default;
};

// The other programs' windows: listed and brought to the front, never started. Blocking (it
// talks to the display server): call from a worker thread.
class ForeignWindows {
 public:
  virtual ~ForeignWindows() = default;
  virtual Result<std::vector<ForeignWindow>> list() = 0;
  virtual Status activate(std::uint64_t id) = 0;
};

}  // namespace qm::shell
