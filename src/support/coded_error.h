#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace qm {

// An error with a fixed upper-case code ("NOT_FOUND", "APP_NOT_RUNNING") and its message: what
// the local API answers and what its clients report.
struct CodedError {
  std::string code;
  std::string message;

  bool operator==(const CodedError&) const = default;
};

// "[CODE] message", as the clients print an error.
std::string format_coded_error(const CodedError& error);

// {"error":{"code":…,"message":…},"ok":false}, the envelope of a failed answer.
nlohmann::json error_envelope(const CodedError& error);

}  // namespace qm
