/*
 * Carries one request to the desktop application and brings its answer back. The exchange reads
 * the discovery record, connects to the loopback address it names, writes head and body, then
 * reads the response head and as much body as that head announces. Both public request methods
 * share this path and differ only in how they interpret the body. Failures up to the connection
 * are reported as the application not running; later ones in the exchange are protocol errors. No
 * connection or record is kept between calls.
 */
#include "ai_service/ai_http_client.h"

#include "ai_service/discovery_reader.h"
#include "ai_service/http_response.h"
#include "ai_service/server_address.h"
#include "ai_service/tcp_connection.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace qm::ai_service {
namespace {

using nlohmann::json;

constexpr std::chrono::milliseconds kConnectTimeout{250};
constexpr std::chrono::seconds kIoTimeout{3};
constexpr std::size_t kReadChunk = 4096;
// A long answer is read in larger steps: a list of 10,000 tasks is about 9 MB.
constexpr std::size_t kBodyReadChunk = 65536;
constexpr std::size_t kMaxHeadBytes = 65536;
// Far above any answer of the API; a larger response is refused rather than buffered.
constexpr std::size_t kMaxBodyBytes = 64u << 20;

// The token is written as it stands, which relies on the discovery reader having refused control
// characters in it. "Connection: close" matters to read_body: without an announced length, the
// server's close marks the end of the body.
std::string request_head(std::string_view method, std::string_view path, const ApiDiscoveryFile& server,
                         const std::optional<std::string>& body) {
  std::string head;
  head.append(method).append(" ").append(path).append(" HTTP/1.1\r\n");
  head.append("Host: ").append(server.host).append(":").append(std::to_string(server.port)).append("\r\n");
  head.append("Authorization: Bearer ").append(server.token).append("\r\n");
  head.append("Connection: close\r\n");
  if (body) {
    head.append("Content-Type: application/json\r\n");
    head.append("Content-Length: ").append(std::to_string(body->size())).append("\r\n");
  }
  head.append("\r\n");
  return head;
}

struct RawResponse {
  std::string head;
  std::string body;  // the bytes read so far after the head
};

// Reads until the blank line that ends the head. A read may also bring the first bytes of the
// body, so these are handed on and not lost.
ClientResult<RawResponse> read_head(TcpConnection& connection) {
  std::string buffer;
  for (;;) {
    const auto read = connection.read_some(buffer, kReadChunk);
    if (read.error) return protocol_error("read response: " + *read.error);
    if (read.count == 0) return protocol_error("unexpected EOF before HTTP headers");
    if (buffer.size() >= 4) {
      // The whole buffer is searched each time, since the four bytes may be split between two
      // reads. For "HTTP/1.1 200 OK" followed by the blank line, the end is at 15 and the body
      // begins at 19.
      const auto end = buffer.find("\r\n\r\n");
      if (end != std::string::npos) return RawResponse{buffer.substr(0, end), buffer.substr(end + 4)};
    }
    // Checked only after the search, so a head whose end arrives in the chunk that crosses the
    // limit is still accepted.
    if (buffer.size() > kMaxHeadBytes) return protocol_error("HTTP response headers too large");
  }
}

CodedError body_too_large() { return protocol_error("HTTP response body too large"); }

ClientResult<std::string> read_body(TcpConnection& connection, std::string body,
                                    std::optional<std::uint64_t> content_length) {
  // Room for the announced length, never beyond the cap, so a long answer is not copied at every
  // doubling; a server that announces more than it sends costs only address space.
  if (content_length)
    body.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*content_length, kMaxBodyBytes)));
  // The bytes that came with the head count towards the length; if they already fill it, nothing
  // more is read.
  while (!content_length || body.size() < *content_length) {
    if (body.size() > kMaxBodyBytes) return body_too_large();
    const auto read = connection.read_some(body, kBodyReadChunk);
    if (read.error) {
      return protocol_error((content_length ? "read body: " : "read body to EOF: ") + *read.error);
    }
    // The server has closed, which is the normal end of a body without an announced length.
    if (read.count == 0) break;
  }
  // Bytes beyond the announced length are not part of the answer. With a length of 0, whatever
  // followed the head is dropped.
  if (content_length && body.size() > *content_length) body.resize(static_cast<std::size_t>(*content_length));
  // The check inside the loop does not see the last chunk: an announced length of one byte over
  // the cap ends the loop by itself and is refused here.
  if (body.size() > kMaxBodyBytes) return body_too_large();
  return body;
}

// No body and a JSON null are different: the first gives an empty optional and no content headers,
// the second is sent as the four bytes "null". dump throws on a string that is not valid UTF-8,
// and the catch turns that into a client error.
ClientResult<std::optional<std::string>> serialize_body(const std::optional<json>& body) {
  if (!body) return std::optional<std::string>();
  try {
    return std::optional<std::string>(body->dump());
  } catch (const json::exception& e) {
    return protocol_error(std::string("serialize body: ") + e.what());
  }
}

}  // namespace

ClientResult<AiHttpClient> AiHttpClient::from_env(const EnvLookup& env) {
  auto dir = client_data_dir(env);
  if (!dir) return protocol_error("无法解析用户目录 HOME");
  return AiHttpClient(std::move(*dir));
}

ClientResult<AiHttpClient::Answer> AiHttpClient::exchange(std::string_view method, std::string_view path,
                                                          const std::optional<json>& body) const {
  const auto server = read_discovery_file(data_dir_);
  if (!server) return app_not_running();
  const auto address = resolve_server_address(server->host, server->port);
  // The token goes only to this machine: a planted api.json must not carry it elsewhere.
  if (!address || !is_loopback(*address)) return app_not_running();
  auto connection = TcpConnection::connect(*address, kConnectTimeout);
  if (!connection) return app_not_running();
  connection->set_io_timeout(kIoTimeout);

  // Serialized before the first write, so a body that cannot be written as JSON leaves no
  // half-sent request behind.
  auto payload = serialize_body(body);
  if (!payload.ok()) return payload.error();
  if (auto failed = connection->write_all(request_head(method, path, *server, payload.value()))) {
    return protocol_error("write request: " + *failed);
  }
  if (payload.value()) {
    if (auto failed = connection->write_all(*payload.value())) {
      return protocol_error("write body: " + *failed);
    }
  }

  auto raw = read_head(*connection);
  if (!raw.ok()) return raw.error();
  const auto head = parse_response_head(raw.value().head);
  if (!head.ok()) return head.error();
  auto response_body = read_body(*connection, std::move(raw.value().body), head.value().content_length);
  if (!response_body.ok()) return response_body.error();
  return Answer{head.value().status, std::move(response_body).value()};
}

ClientResult<json> AiHttpClient::request(std::string_view method, std::string_view path,
                                         const std::optional<json>& body) const {
  auto answer = exchange(method, path, body);
  if (!answer.ok()) return answer.error();
  return interpret_response(answer.value().status, answer.value().body);
}

// Moves the answer's body into the interpreter, which can then cut the data out of that same
// buffer instead of building a tree.
ClientResult<qm::json::Text> AiHttpClient::request_text(std::string_view method, std::string_view path,
                                                        const std::optional<json>& body) const {
  auto answer = exchange(method, path, body);
  if (!answer.ok()) return answer.error();
  return interpret_response_text(answer.value().status, std::move(answer.value().body));
}

}  // namespace qm::ai_service
