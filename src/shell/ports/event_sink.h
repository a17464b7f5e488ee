#pragma once

#include "support/result.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qm::shell {

// Named events to the pages. Any thread; delivery happens on the main thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // To every window; payload null when the event has none.
  virtual Status emit(const std::string& event, const nlohmann::json& payload) = 0;
  virtual Status emit_to(const std::string& label, const std::string& event,
                         const nlohmann::json& payload) = 0;
};

}  // namespace qm::shell
