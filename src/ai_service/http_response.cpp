/*
 * Interprets what the server sent: first the head, for status and body length, then the body, for
 * the data or an error. A 2xx answer gives the data of an envelope whose ok is true, or the whole
 * document if it is not such an envelope. Any other status becomes an HTTP error with the best
 * message the body offers, and a body that is not JSON is a protocol error whatever the status.
 * The tree and text forms follow the same rules, but the text form avoids building a tree for
 * successful answers.
 */
#include "ai_service/http_response.h"

#include "ai_service/json_text.h"
#include "support/json_generic_form.h"
#include "support/json_members.h"
#include "support/unicode_trim.h"
#include "support/utf8.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace qm::ai_service {
namespace {

using nlohmann::json;

// The lines are views into the text, which must outlive them. Text without a line break gives one
// line, so the result is never empty and its front may be read.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const auto at = text.find("\r\n");
    lines.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return lines;
    text.remove_prefix(at + 2);
  }
}

std::optional<std::string_view> second_word(std::string_view line) {
  // "HTTP/1.1 404 Not Found" gives "404"; the reason phrase is not needed.
  const auto words = split_unicode_space(line);
  if (words.size() < 2) return std::nullopt;
  return words[1];
}

// A decimal number, optionally preceded by "+", of at most `max`.
std::optional<std::uint64_t> parse_decimal(std::string_view text, std::uint64_t max) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so the value cannot overflow. With a maximum of 65535 and 6553
    // read so far, a 5 passes (65530 / 10 = 6553) and a 6 is refused (65529 / 10 = 6552).
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// The pointer leads into the document and is good only as long as that lives.
const std::string* text_member(const json& doc, const char* key) {
  if (!doc.is_object()) return nullptr;
  const auto it = doc.find(key);
  if (it == doc.end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

// Looks for error.message first, then a top-level message, then falls back to the status. A member
// that is not a string is passed over.
std::string error_message(const json& doc, std::uint16_t status) {
  if (doc.is_object()) {
    if (const auto error = doc.find("error"); error != doc.end()) {
      if (const std::string* message = text_member(*error, "message")) return *message;
    }
  }
  if (const std::string* message = text_member(doc, "message")) return *message;
  return "HTTP " + std::to_string(status);
}

}  // namespace

ClientResult<ResponseHead> parse_response_head(std::string_view head) {
  // Must stay a named local, because the lines below are views into it.
  const std::string text = utf8_lossy(head);
  const std::vector<std::string_view> lines = split_lines(text);
  ResponseHead out;
  const auto code = second_word(lines.front());
  const auto status = code ? parse_decimal(*code, std::numeric_limits<std::uint16_t>::max()) : std::nullopt;
  if (!status) return protocol_error("invalid status line: " + std::string(lines.front()));
  out.status = static_cast<std::uint16_t>(*status);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto colon = lines[i].find(':');
    if (colon == std::string_view::npos) continue;
    if (!equals_ignoring_ascii_case(trim_unicode(lines[i].substr(0, colon)), "content-length")) continue;
    const auto value =
        parse_decimal(trim_unicode(lines[i].substr(colon + 1)), std::numeric_limits<std::uint64_t>::max());
    // An unreadable length is ignored, and of several readable ones the last counts. If none is
    // left, the body is read until the server closes.
    if (value) out.content_length = value;
  }
  return out;
}

namespace {

CodedError invalid_json_response(std::uint16_t status, const std::string& fault, std::string_view body) {
  return protocol_error("invalid JSON response (" + std::to_string(status) + "): " + fault + " (" +
                        utf8_lossy(body) + ")");
}

std::string_view without_json_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

ClientResult<json> interpret_response(std::uint16_t status, std::string_view body) {
  auto parsed = parse_json_text(body);
  if (!parsed.ok()) return invalid_json_response(status, parsed.error(), body);
  const json& doc = parsed.value();
  if (status >= 200 && status <= 299) {
    if (doc.is_object()) {
      const auto ok = doc.find("ok");
      const auto data = doc.find("data");
      // Copied, since the document is local to this call. A null data member still counts as data,
      // while an ok of false gives the whole document.
      if (ok != doc.end() && ok->is_boolean() && ok->get<bool>() && data != doc.end()) return json(*data);
    }
    return doc;
  }
  return http_error(error_message(doc, status), status);
}

ClientResult<qm::json::Text> interpret_response_text(std::uint16_t status, std::string body) {
  // Failures are small and read their message from a tree.
  if (status < 200 || status > 299) {
    auto answer = interpret_response(status, body);
    if (!answer.ok()) return answer.error();
    return qm::json::Text{answer.value().dump(-1, ' ', false, json::error_handler_t::replace)};
  }
  // The API's own envelopes are in generic form: one scan finds the data, and shows it is JSON.
  if (auto members = qm::json::generic_form_members(body)) {
    std::optional<std::string_view> ok;
    std::optional<std::string_view> data;
    for (const auto& [key, value] : *members) {
      if (key == "ok") ok = value;
      if (key == "data") data = value;
    }
    // Values are compared as raw JSON text, so the string "true", which carries its quotes, does
    // not match.
    if (ok == "true" && data) {
      // The data moves to the front of the body's own buffer: a long answer is not copied anew.
      const auto offset = static_cast<std::size_t>(data->data() - body.data());
      // Taken before the erase, which shifts the bytes the view points at. In
      // {"ok":true,"data":[1]} the offset is 18 and the size 3, leaving [1].
      const std::size_t size = data->size();
      body.erase(0, offset);
      body.resize(size);
    }
    return qm::json::Text{std::move(body), true};
  }
  // Other valid spellings of JSON arrive here. The text is checked as a whole before its members
  // are looked up.
  if (auto fault = json_text_fault(body)) return invalid_json_response(status, *fault, body);
  const qm::json::ObjectMembers envelope(body);
  const auto ok = envelope.find("ok");
  const auto data = envelope.find("data");
  if (ok && *ok == "true" && data) return qm::json::Text{std::string(*data)};
  // Not an ok envelope: the whole answer is the data, without the blanks around it.
  return qm::json::Text{std::string(without_json_blanks(body))};
}

}  // namespace qm::ai_service
