/*
 * Builds the head of a JSON reply and pairs it with the shared body, whose bytes are not copied. A
 * status without its own phrase keeps its number but reads "Internal Server Error".
 */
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

HttpReply render_json_response(std::uint16_t status, SharedBytes body) {
  // A null body becomes an empty one, so its size can be read below and Content-Length says 0.
  if (!body) body = std::make_shared<const std::string>();
  std::string head = "HTTP/1.1 " + std::to_string(status) + " ";
  head += reason_phrase(status);
  head += "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: ";
  head += std::to_string(body->size());
  head += "\r\nConnection: close\r\n\r\n";
  return HttpReply{std::move(head), std::move(body)};
}

}  // namespace qm::api
