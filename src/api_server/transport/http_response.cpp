#include "api_server/transport/http_response.h"

namespace qm::api {

std::string_view reason_phrase(std::uint16_t status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 413:
      return "Payload Too Large";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    default:
      return "Internal Server Error";
  }
}

std::string render_json_response(std::uint16_t status, std::string_view body) {
  std::string reply = "HTTP/1.1 " + std::to_string(status) + " ";
  reply += reason_phrase(status);
  reply += "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: ";
  reply += std::to_string(body.size());
  reply += "\r\nConnection: close\r\n\r\n";
  reply += body;
  return reply;
}

}  // namespace qm::api
