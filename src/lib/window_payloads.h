#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qm {

// What the reminder popup shows; kept while it is on screen.
struct ReminderPopupPayload {
  std::string kind;
  std::string id;
  std::string title;
  std::string subtitle;
  std::optional<std::string> task_id;
  bool is_preview = false;
  std::optional<std::string> dock_edge;  // set by the window code
};

// What the capsule preview shows; kept while it is on screen.
struct CapsulePreviewPayload {
  std::string kind;
  std::string capsule_size;
  std::string dock_edge;
  double opacity = 0;
  std::optional<std::string> locale;
  std::uint64_t run_id = 0;
};

}  // namespace qm
