#pragma once

#include "support/json_record_fwd.h"
#include "support/result.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qm::window {

// One reminder as the popup shows it; kept while it is on screen.
struct ReminderPopupPayload {
  std::string kind;
  std::string id;
  std::string title;
  std::string subtitle;
  std::optional<std::string> task_id;
  bool is_preview = false;
  std::optional<std::string> dock_edge;  // written by the window code; a page's value is dropped
  bool operator==(const ReminderPopupPayload&) const = default;
};

// One preview run of the capsule; kept while it is on screen.
struct CapsulePreviewPayload {
  std::string kind;
  std::string capsule_size;
  std::string dock_edge;
  double opacity = 0;
  std::optional<std::string> locale;
  std::uint64_t run_id = 0;
  bool operator==(const CapsulePreviewPayload&) const = default;
};

// What the user chose in the popup, for the main window's page; only ever written.
struct ReminderPopupActionEvent {
  std::string action;
  std::string kind;
  std::string id;
  std::optional<std::string> task_id;
  bool is_preview = false;
  bool operator==(const ReminderPopupActionEvent&) const = default;
};

const json::Record<ReminderPopupPayload>& json_record(const ReminderPopupPayload*);
const json::Record<CapsulePreviewPayload>& json_record(const CapsulePreviewPayload*);
const json::Record<ReminderPopupActionEvent>& json_record(const ReminderPopupActionEvent*);

}  // namespace qm::window

namespace qm::json {

// The positional form holds exactly every value: fewer are refused by the record's length,
// surplus values by their count ("fewer elements in array"), not as trailing characters.
template <>
struct Codec<qm::window::ReminderPopupPayload> {
  static std::string expected();
  static bool read(JsonCursor& c, qm::window::ReminderPopupPayload& out);
  static void write(JsonWriter& w, const qm::window::ReminderPopupPayload& v);
};

template <>
struct Codec<qm::window::CapsulePreviewPayload> {
  static std::string expected();
  static bool read(JsonCursor& c, qm::window::CapsulePreviewPayload& out);
  static void write(JsonWriter& w, const qm::window::CapsulePreviewPayload& v);
};

}  // namespace qm::json
