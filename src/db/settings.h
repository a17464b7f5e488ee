#pragma once

#include "db/periodic_reminder.h"
#include "support/json_record_fwd.h"
#include "support/result.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

std::string default_shortcut_quick_capture();
std::string default_shortcut_click_through();
std::string default_shortcut_toggle_mode();
std::string default_capsule_size();
std::string default_capsule_dock_edge();
std::string default_reminder_position();
std::string default_language();

// The application's one configuration record. Member order is the key order of every written
// form; the initialisers are the defaults, so `Settings{}` is the default record.
struct Settings {
  double opacity = 0.92;
  std::int64_t daily_capacity_min = 480;
  std::int64_t rollover_hour = 4;
  std::string sort_mode = "smart";
  bool show_capsule_timer = false;
  bool sound_enabled = true;
  bool autostart_enabled = false;
  std::string window_mode = "panel";
  std::vector<PeriodicReminder> periodic_reminders = default_periodic_reminders();
  std::string shortcut_quick_capture = default_shortcut_quick_capture();
  std::string shortcut_click_through = default_shortcut_click_through();
  std::string shortcut_toggle_mode = default_shortcut_toggle_mode();
  bool reminders_muted = false;
  std::optional<std::string> reminders_muted_until;
  std::optional<std::int32_t> panel_x;
  std::optional<std::int32_t> panel_y;
  std::optional<std::uint32_t> panel_width;
  std::optional<std::uint32_t> panel_height;
  std::optional<std::int32_t> capsule_x;
  std::optional<std::int32_t> capsule_y;
  double capsule_opacity = 0.84;
  std::string capsule_size = default_capsule_size();
  bool capsule_show_over_fullscreen = true;
  bool capsule_auto_hide = true;
  bool capsule_edge_peek = true;
  std::uint32_t capsule_edge_peek_interval_min = 15;
  std::string capsule_dock_edge = default_capsule_dock_edge();
  std::string reminder_position = default_reminder_position();
  std::optional<std::int32_t> reminder_x;
  std::optional<std::int32_t> reminder_y;
  std::string language = default_language();
  bool ai_api_enabled = true;
  std::uint16_t ai_api_port = 21740;
  std::string ai_api_token;
  bool auto_complete_on_subtasks_done = true;

  bool operator==(const Settings&) const = default;
};

inline Settings default_settings() { return Settings{}; }

// The JSON form: the leading keys up to windowMode are required, the others take their defaults when absent;
// null only where a field is optional. Read with json::read_text / json::read_value, written
// with json::write_text (compact) or json::write_value into an indented document.
const json::Record<Settings>& json_record(const Settings*);

Result<Settings> settings_from_json_text(std::string_view text);
Result<Settings> settings_from_json_value(const nlohmann::json& value);
std::string settings_to_json(const Settings& settings);

// The corrections every save applies: the clamps and word sets the rest of the system relies on.
// Other fields pass through exactly as given.
Settings normalize_settings(Settings settings);

}  // namespace qm
