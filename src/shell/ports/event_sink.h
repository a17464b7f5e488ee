#pragma once

#include "support/json_text.h"
#include "support/result.h"

#include <string>

namespace qm::shell {

// Named events to the pages. Any thread; delivery happens on the main thread. The payload is the
// JSON text the pages receive, handed on as it stands: a record's text in its declared key order,
// a generic value's text, or "null" for an event that carries nothing.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // To every window.
  virtual Status emit(const std::string& event, json::Text payload) = 0;
  virtual Status emit_to(const std::string& label, const std::string& event, json::Text payload) = 0;
};

}  // namespace qm::shell
