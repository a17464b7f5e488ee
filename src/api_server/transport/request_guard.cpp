/*
 * Judges a request by its headers alone: one check compares its bearer token with the server's,
 * the other spots requests that a web page may have caused. Both look header names up in lower
 * case, so the map must hold lower-case keys.
 */
#include "api_server/transport/request_guard.h"

#include "api_server/transport/text_util.h"
#include "support/text.h"

namespace qm::api {

bool constant_time_equals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Collects the differing bits of all byte pairs, so the loop runs to its end wherever the first
  // mismatch lies. Only unequal lengths return early.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  // Keep the compiler from turning the loop into an early exit.
  volatile unsigned char result = difference;
  return result == 0;
}

bool bearer_token_matches(const std::map<std::string, std::string>& headers, std::string_view server_token) {
  auto it = headers.find("authorization");
  if (it == headers.end()) return false;
  std::string_view value = it->second;
  std::size_t blank = value.find(' ');
  if (blank == std::string_view::npos) return false;
  if (!equals_ascii_ignore_case(value.substr(0, blank), "Bearer")) return false;
  std::string_view presented = trim_whitespace(value.substr(blank + 1));
  return constant_time_equals(presented, trim_whitespace(server_token));
}

bool is_browser_borne(const std::map<std::string, std::string>& headers, std::uint16_t port) {
  if (headers.count("origin") != 0) return true;
  auto it = headers.find("host");
  if (it == headers.end()) return false;
  std::string_view host = it->second;
  // With port 21740, "localhost:21740" is cut to "localhost" and accepted, while "localhost:80"
  // keeps its suffix and counts as browser-borne.
  const std::string port_suffix = ":" + std::to_string(port);
  if (host.size() > port_suffix.size() && host.ends_with(port_suffix)) {
    host.remove_suffix(port_suffix.size());
  }
  return !(host == "127.0.0.1" || equals_ascii_ignore_case(host, "localhost"));
}

}  // namespace qm::api
