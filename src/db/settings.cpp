/*
 * Describes how Settings is read from and written to JSON and holds several of its default texts.
 * Reading from text, reading from a parsed value and writing all use the one table in json_record,
 * so they agree on the keys. Fields listed through defaulted fall back to a default-constructed
 * Settings when their key is absent.
 */
#include "db/settings.h"

#include "support/json_generic.h"

namespace qm {
namespace {

// Built once on first use and then shared, so each fallback reads the same record and a default
// has to be changed only where Settings defines it.
const Settings& defaults() {
  static const Settings record;
  return record;
}

// A field whose absent key takes the default record's value.
template <class M>
json::Field<Settings> defaulted(std::string_view key, M Settings::*member) {
  // The lambda captures the member pointer by value, so it stays valid after this function
  // returns, and the default is looked up only when the lambda is called.
  return json::field(key, member, [member] { return defaults().*member; });
}

}  // namespace

// These texts are values that end up in settings, so a change must keep to the words and shortcut
// forms their readers understand.
std::string default_shortcut_quick_capture() { return "Alt+Space"; }
std::string default_shortcut_click_through() { return "Alt+L"; }
std::string default_shortcut_toggle_mode() { return "Alt+M"; }
std::string default_capsule_size() { return "standard"; }
std::string default_capsule_dock_edge() { return "none"; }
std::string default_reminder_position() { return "top-right"; }
std::string default_language() { return "auto"; }

const json::Record<Settings>& json_record(const Settings*) {
  // A new setting should normally be added through defaulted, so that JSON written before the key
  // existed takes the default for it. For example, text without "capsuleSize" takes the size of a
  // default Settings, while a key that is present keeps its own value. Each key is tied to its
  // member here alone, so a renamed key no longer finds the value stored under the old one.
  static const json::Record<Settings> record(
      "Settings", {
                      json::field("opacity", &Settings::opacity),
                      json::field("dailyCapacityMin", &Settings::daily_capacity_min),
                      json::field("rolloverHour", &Settings::rollover_hour),
                      json::field("sortMode", &Settings::sort_mode),
                      json::field("showCapsuleTimer", &Settings::show_capsule_timer),
                      json::field("soundEnabled", &Settings::sound_enabled),
                      json::field("autostartEnabled", &Settings::autostart_enabled),
                      json::field("windowMode", &Settings::window_mode),
                      defaulted("periodicReminders", &Settings::periodic_reminders),
                      defaulted("shortcutQuickCapture", &Settings::shortcut_quick_capture),
                      defaulted("shortcutClickThrough", &Settings::shortcut_click_through),
                      defaulted("shortcutToggleMode", &Settings::shortcut_toggle_mode),
                      defaulted("remindersMuted", &Settings::reminders_muted),
                      json::field("remindersMutedUntil", &Settings::reminders_muted_until),
                      json::field("panelX", &Settings::panel_x),
                      json::field("panelY", &Settings::panel_y),
                      json::field("panelWidth", &Settings::panel_width),
                      json::field("panelHeight", &Settings::panel_height),
                      json::field("capsuleX", &Settings::capsule_x),
                      json::field("capsuleY", &Settings::capsule_y),
                      defaulted("capsuleOpacity", &Settings::capsule_opacity),
                      defaulted("capsuleSize", &Settings::capsule_size),
                      defaulted("capsuleShowOverFullscreen", &Settings::capsule_show_over_fullscreen),
                      defaulted("capsuleAutoHide", &Settings::capsule_auto_hide),
                      defaulted("capsuleEdgePeek", &Settings::capsule_edge_peek),
                      defaulted("capsuleEdgePeekIntervalMin", &Settings::capsule_edge_peek_interval_min),
                      defaulted("capsuleDockEdge", &Settings::capsule_dock_edge),
                      defaulted("reminderPosition", &Settings::reminder_position),
                      json::field("reminderX", &Settings::reminder_x),
                      json::field("reminderY", &Settings::reminder_y),
                      defaulted("language", &Settings::language),
                      defaulted("aiApiEnabled", &Settings::ai_api_enabled),
                      defaulted("aiApiPort", &Settings::ai_api_port),
                      defaulted("aiApiToken", &Settings::ai_api_token),
                      defaulted("autoCompleteOnSubtasksDone", &Settings::auto_complete_on_subtasks_done),
                  });
  return record;
}

// The Result carries either a complete Settings or an error, so callers must check it before use.
Result<Settings> settings_from_json_text(std::string_view text) { return json::read_text<Settings>(text); }

// For JSON that is already parsed, such as a part of a larger document; it saves turning the value
// back into text.
Result<Settings> settings_from_json_value(const nlohmann::json& value) {
  return json::read_value<Settings>(value);
}

std::string settings_to_json(const Settings& settings) { return json::write_text(settings); }

}  // namespace qm
