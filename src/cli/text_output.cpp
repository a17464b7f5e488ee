/*
 * Formats server answers for printing, either as short lines for people or as JSON. The line
 * builders read members leniently: a missing or wrongly typed member becomes a fallback, so an
 * unexpected answer still yields a line and not an exception. The JSON functions come in two
 * forms: one takes a parsed value, the other takes the answer's text and parses it only if the
 * text cannot be used directly. Both forms must print the same layout, since callers may get
 * either.
 */
#include "cli/text_output.h"

#include "ai_service/json_text.h"
#include "support/json_generic_form.h"
#include "support/text.h"

#include <cstdint>
#include <limits>

namespace qm::cli {
namespace {

using nlohmann::json;

// A member's text for a line on the user's terminal: titles and dates come from agents and
// imports, and a control character in them would act on the terminal instead of showing.
std::string text_or(const json& obj, const char* key, std::string fallback) {
  if (!obj.is_object()) return fallback;
  const auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? with_visible_controls(it->get_ref<const std::string&>())
                                            : fallback;
}

// Gives nullopt for anything that is not a whole number in the signed 64-bit range, which lets a
// caller tell an absent value from 0.
std::optional<std::int64_t> signed_member(const json& obj, const char* key) {
  if (!obj.is_object()) return std::nullopt;
  const auto it = obj.find(key);
  if (it == obj.end()) return std::nullopt;
  // Tested first because is_number_integer is also true for unsigned numbers. Without the range
  // check, 9223372036854775808 would turn negative in the conversion.
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(value);
  }
  if (it->is_number_integer()) return it->get<std::int64_t>();
  return std::nullopt;
}

// For counts: -3 gives "0", and so does 1.5, which is not an integer. Unsigned values are printed
// over their full range, without the limit signed_member has.
std::string non_negative_or_zero(const json& obj, const char* key) {
  if (!obj.is_object()) return "0";
  const auto it = obj.find(key);
  if (it == obj.end() || !it->is_number_integer()) return "0";
  if (it->is_number_unsigned()) return std::to_string(it->get<std::uint64_t>());
  const auto value = it->get<std::int64_t>();
  return std::to_string(value < 0 ? 0 : value);
}

// For minutes that may be below zero, such as a remaining capacity of -30.
std::string signed_or_zero(const json& obj, const char* key) {
  return std::to_string(signed_member(obj, key).value_or(0));
}

// A completed P1 task "Tea" with id "7" and an estimate of 30 starts with "[x] [P1] Tea" and ends
// with "[7] (30m)".
std::string task_line(const json& task) {
  const std::string status = text_or(task, "status", "");
  // Any other status, including a missing one, leaves the box blank.
  const char* mark = status == "completed" ? "x" : status == "abandoned" ? "-" : " ";
  std::string line = std::string("[") + mark + "] [" + text_or(task, "priority", "P2") + "] " +
                     text_or(task, "title", "") + " \xE2\x80\x94 " + text_or(task, "scheduledDate", "") +
                     " [" + text_or(task, "id", "") + "]";
  // An estimate of 0 is shown as "(0m)"; an absent or null one adds nothing.
  if (const auto estimate = signed_member(task, "estimatedMin"))
    line += " (" + std::to_string(*estimate) + "m)";
  return line;
}

std::string task_lines(const json& answer) {
  // An answer of another shape is shown whole, so its content is not lost.
  if (!answer.is_array()) return pretty_json(answer);
  if (answer.empty()) return "No tasks found.";
  std::string out;
  for (const auto& task : answer) {
    if (!out.empty()) out += "\n";
    out += task_line(task);
  }
  return out;
}

std::string summary_line(const json& s) {
  return "Date: " + text_or(s, "logicalToday", "-") + " | Total: " + non_negative_or_zero(s, "totalTasks") +
         " (Pending: " + non_negative_or_zero(s, "pendingTasks") +
         ", Completed: " + non_negative_or_zero(s, "completedTasks") +
         ") | Rollover: " + non_negative_or_zero(s, "rolloverTasks") +
         " | Est: " + signed_or_zero(s, "estimatedTotalMin") + "m / " +
         signed_or_zero(s, "dailyCapacityMin") + "m (Rem: " + signed_or_zero(s, "remainingCapacityMin") +
         "m) | Overdue: " + non_negative_or_zero(s, "overdueCount");
}

std::string status_line(const json& s) {
  return "Quillmere API running (port: " + non_negative_or_zero(s, "port") +
         ", version: " + text_or(s, "version", "-") + ")";
}

}  // namespace

std::string pretty_json(const json& value) {
  // The replace handler puts a replacement character where a string is not valid UTF-8; the
  // default handler would throw.
  return value.dump(2, ' ', false, json::error_handler_t::replace);
}

std::string render_text(TextOutput kind, const json& answer) {
  // With no default case, a compiler can warn when a new kind is not handled.
  switch (kind) {
    case TextOutput::TaskLines:
      return task_lines(answer);
    case TextOutput::SummaryLine:
      return summary_line(answer);
    case TextOutput::StatusLine:
      return status_line(answer);
    case TextOutput::Pretty:
      break;
  }
  return pretty_json(answer);
}

std::string success_envelope(const json& answer) {
  // An indent of -1 keeps the envelope on one line. Object keys are stored sorted, so "data" is
  // printed before "ok".
  return json{{"ok", true}, {"data", answer}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace {

// The client checked the answer is JSON, so it parses.
json generic_value(const qm::json::Text& answer) {
  auto parsed = ai_service::parse_json_text(answer.value);
  return parsed.ok() ? std::move(parsed).value() : json(nullptr);
}

}  // namespace

std::string pretty_json(const qm::json::Text& answer) {
  // Indents the text directly when it can; otherwise the answer is parsed and printed from the
  // value.
  if (auto indented = qm::json::indent_generic_form(answer.value)) return std::move(*indented);
  return pretty_json(generic_value(answer));
}

std::string success_envelope(qm::json::Text answer) {
  // The stored flag is tested first, so the text is scanned only when the flag is not set. Text in
  // another form is parsed and dumped again.
  if (!answer.generic_form && !qm::json::is_generic_form(answer.value))
    return success_envelope(generic_value(answer));
  // Around the answer in its own buffer, which the client's read left room in.
  answer.value.insert(0, R"({"data":)");
  // The pieces follow the sorted key order of the other overload: `[1]` becomes
  // `{"data":[1],"ok":true}`. The move is needed because append returns a reference, which would
  // be copied.
  return std::move(answer.value.append(R"(,"ok":true})"));
}

}  // namespace qm::cli
