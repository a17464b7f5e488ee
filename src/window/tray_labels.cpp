/*
 * Turns window state, language flags and shortcut text into the words the tray menu shows,
 * touching neither the window nor the settings. The main item's text takes two steps: a mode and a
 * hidden flag give an action, and the action with the language gives the label. The capture label
 * is built from the shortcut's pieces, which pass first through the name table and then through
 * the key prefix stripping.
 */
#include "window/tray_labels.h"

#include "support/text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qm::tray {
namespace {

bool has_prefix_ignore_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equals_ascii_ignore_case(text.substr(0, prefix.size()), prefix);
}

// The names the pages show off macOS. CommandOrControl is shown as the key that is grabbed here.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kPieceNames = {{
    {"cmd", "Win"},
    {"command", "Win"},
    {"meta", "Win"},
    {"super", "Win"},
    {"cmdorctrl", "Ctrl"},
    {"commandorcontrol", "Ctrl"},
    {"ctrl", "Ctrl"},
    {"control", "Ctrl"},
    {"alt", "Alt"},
    {"option", "Alt"},
    {"shift", "Shift"},
    {"space", "Space"},
}};

}  // namespace

PrimaryAction primary_action_for(std::string_view mode, bool hidden_or_dnd) {
  if (hidden_or_dnd) return PrimaryAction::Open;
  return mode == "capsule" ? PrimaryAction::Expand : PrimaryAction::Collapse;
}

std::string primary_label(PrimaryAction action, bool english) {
  switch (action) {
    case PrimaryAction::Expand:
      return english ? "Expand Panel" : "展开主面板";
    case PrimaryAction::Collapse:
      return english ? "Collapse to Capsule" : "收起为时间胶囊";
    case PrimaryAction::Open:
      break;
  }
  return english ? "Open Quillmere" : "打开Quillmere主面板";
}

std::string dnd_label(bool english) { return english ? "Presentation DND" : "投屏免打扰"; }

std::string quit_label(bool english) { return english ? "Quit Quillmere" : "退出Quillmere"; }

std::string strip_shortcut_key_prefix(std::string_view piece) {
  const std::string_view p = trim_unicode(piece);
  // The exact length limits this to one character after the prefix: "KeyA" gives "A" and "Digit5"
  // gives "5", while "Key" and "Keypad" stay whole.
  if (p.size() == 4 && has_prefix_ignore_case(p, "key")) return std::string(p.substr(3));
  if (p.size() == 6 && has_prefix_ignore_case(p, "digit")) return std::string(p.substr(5));
  return std::string(p);
}

std::string format_tray_shortcut(std::string_view piece) {
  const std::string lowered = ascii_lower(trim_unicode(piece));
  for (const auto& [name, shown] : kPieceNames) {
    if (lowered == name) return std::string(shown);
  }
  return strip_shortcut_key_prefix(piece);
}

std::string format_capture_menu_label(std::string_view shortcut, bool english) {
  std::string base = english ? "Quick Capture" : "极速录入";
  const std::string_view text = trim_unicode(shortcut);
  std::string rendered;
  std::size_t start = 0;
  // Equality is allowed so that an empty last piece is read and skipped. "Alt+Space" yields "Alt"
  // at 0 and "Space" at 4, then start becomes 10, past the size 9, and the loop ends.
  while (start <= text.size()) {
    const std::size_t plus = std::min(text.find('+', start), text.size());
    const std::string piece = format_tray_shortcut(text.substr(start, plus - start));
    if (!piece.empty()) rendered += (rendered.empty() ? "" : " + ") + piece;
    start = plus + 1;
  }
  if (rendered.empty()) return base;
  return base + " (" + rendered + ")";
}

}  // namespace qm::tray
