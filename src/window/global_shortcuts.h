#pragma once

// The three system-wide shortcuts: quick capture, click-through and switching between panel and
// capsule.

#include "db/settings.h"
#include "shell/app.h"
#include "support/json_record_fwd.h"

#include <optional>
#include <string>
#include <string_view>

namespace qm::window {

inline constexpr const char* kQuickCaptureShortcutLabel = "极速录入";
inline constexpr const char* kClickThroughShortcutLabel = "鼠标穿透锁定";
inline constexpr const char* kToggleModeShortcutLabel = "切换面板/胶囊";
inline constexpr const char* kDuplicateShortcuts = "3 个全局快捷键不能重复";
inline constexpr const char* kShortcutsUnavailable = "global shortcuts are not available";

// "{label} 快捷键无效 ({text}): {reason}" for a text that names no key combination.
Result<shell::Hotkey> parse_shortcut(std::string_view text, std::string_view label);

// Registers the three texts in place of the current ones. With rollback, a registration that
// fails brings the previous shortcuts back and leaves the store unchanged.
Status apply_shortcuts_internal(shell::App& app, const std::string& quick_capture,
                                const std::string& click_through, const std::string& toggle_mode,
                                bool rollback);

// Installs the key handler and registers the settings' shortcuts; problems go to standard error.
void setup_shortcuts(shell::App& app, const Settings& settings);

// A key press or release of a registered combination, on the main thread.
void on_global_shortcut(shell::App& app, const shell::Hotkey& hotkey, shell::HotkeyState state);

// Why each global shortcut is not registered (the registration's own refusal); absent for one
// that is. The pages read it as {"quickCapture", "clickThrough", "toggleMode"}, null when registered.
struct ShortcutStatus {
  std::optional<std::string> quick_capture;
  std::optional<std::string> click_through;
  std::optional<std::string> toggle_mode;
};
const json::Record<ShortcutStatus>& json_record(const ShortcutStatus*);

ShortcutStatus shortcut_status(shell::App& app);

// Lets go of the key grabs while the settings screen records a shortcut, so that the page hears
// every chord, ours too; false grabs the registered ones again. An update in between grabs its
// own set. The registered set and its status stay as they are.
void suspend_shortcuts(shell::App& app, bool suspended);

// Whether the text names the quick-capture shortcut that is registered now.
bool is_registered_quick_capture(shell::App& app, std::string_view text);

// Registers the new texts, then stores them in the settings and relabels the menu; the saved
// record. Nothing is registered or saved when the key handler could not be installed.
Result<Settings> update_shortcuts(shell::App& app, const std::string& quick_capture,
                                  const std::string& click_through, const std::string& toggle_mode);

}  // namespace qm::window
