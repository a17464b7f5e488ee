#pragma once

// The status-bar menu's texts: item ids, labels in both languages and the rendering of the
// quick-capture shortcut inside its label.

#include <string>
#include <string_view>

namespace qm::tray {

inline constexpr const char* kIconId = "main-tray";
inline constexpr const char* kTooltip = "Quillmere";
inline constexpr const char* kPrimaryItem = "primary_window_action";
inline constexpr const char* kQuickCaptureItem = "quick_capture";
inline constexpr const char* kDndItem = "presentation_dnd";
inline constexpr const char* kQuitItem = "quit";

// What the primary item offers: expand the capsule, collapse the panel, or bring back a window
// that is hidden (or hidden by do-not-disturb).
enum class PrimaryAction { Expand, Collapse, Open };

// Expand in capsule mode ("capsule" compared exactly), collapse in any other mode; Open wins when
// the window is hidden or do-not-disturb is on.
PrimaryAction primary_action_for(std::string_view mode, bool hidden_or_dnd);

std::string primary_label(PrimaryAction action, bool english);
std::string dnd_label(bool english);
std::string quit_label(bool english);

// "极速录入" / "Quick Capture", followed by " (Alt + Space)" for the shortcut Alt+Space: the
// pieces as the pages show them off macOS, empty ones left out.
std::string format_capture_menu_label(std::string_view shortcut, bool english);
// One "+"-separated piece of a shortcut: modifiers by their names, keys without their prefix.
std::string format_tray_shortcut(std::string_view piece);
// KeyX as X and Digit5 as 5; any other piece trimmed, as written.
std::string strip_shortcut_key_prefix(std::string_view piece);

}  // namespace qm::tray
