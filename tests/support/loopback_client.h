#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace qm::api::testing {

struct RawReply {
  int status = 0;
  std::string head;
  std::string body;
  nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

// A connected socket to 127.0.0.1:port with a 10 s read time-out; throws when it cannot connect.
int connect_loopback(std::uint16_t port);
void send_all(int fd, const std::string& bytes);
// Reads until the peer closes (or the time-out), then closes `fd`.
std::string read_until_close(int fd);
RawReply parse_reply(const std::string& reply);

// Sends `request` as it stands to 127.0.0.1:port and reads until the server closes.
RawReply send_raw(std::uint16_t port, const std::string& request);

// A well-formed request with a bearer token and a Content-Length body.
std::string http_request(const std::string& method, const std::string& target, const std::string& token,
                         const std::string& body = "");

// Polls `done` until it holds or `limit` passes (a limit for failing, not a timing).
bool eventually(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30));

}  // namespace qm::api::testing
