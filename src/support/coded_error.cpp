/*
 * Turns a coded error into bracketed text for printing or a JSON envelope whose ok flag is false.
 */
#include "support/coded_error.h"

namespace qm {

std::string format_coded_error(const CodedError& error) { return "[" + error.code + "] " + error.message; }

nlohmann::json error_envelope(const CodedError& error) {
  nlohmann::json body = nlohmann::json::object();
  body["error"] = nlohmann::json{{"code", error.code}, {"message", error.message}};
  body["ok"] = false;
  return body;
}

}  // namespace qm
