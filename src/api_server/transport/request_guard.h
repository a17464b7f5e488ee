#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace qm::api {

// Equal length and bytes, in time that does not depend on where they differ.
bool constant_time_equals(std::string_view a, std::string_view b);

// "Bearer <token>": the scheme in any case, then blanks, then the token; both the presented and
// the server's token are compared trimmed.
bool bearer_token_matches(const std::map<std::string, std::string>& headers, std::string_view server_token);

// Browsers send Origin, and a DNS-rebinding page sends its own host name: such requests are
// refused before the token is looked at. A request without Host is judged by the token alone.
bool is_browser_borne(const std::map<std::string, std::string>& headers, std::uint16_t port);

}  // namespace qm::api
