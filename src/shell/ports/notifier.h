#pragma once

#include "support/result.h"

#include <string>

namespace qm::shell {

// What notify answers when no notification service is there to show the message.
inline constexpr const char* kNoNotificationServiceText = "notify: no notification service is running";

// Desktop notifications. With no notification service running, notify fails with a clear
// error rather than dropping the message.
class Notifier {
 public:
  virtual ~Notifier() = default;
  // "granted", "denied" or "default".
  virtual std::string permission_state() = 0;
  // Asks for permission; answers the resulting state.
  virtual Result<std::string> request_permission() = 0;
  virtual Status notify(const std::string& title, const std::string& body) = 0;
};

}  // namespace qm::shell
