/*
 * Pins the texts of the tray menu and the choice of its primary action. The functions get the
 * shortcut, mode and language flag as plain arguments, so no app or window is set up. Tables of
 * inputs and expected texts cover both languages, and the shortcut string is tested whole as well
 * as piece by piece.
 */
#include "window/tray_labels.h"

#include <gtest/gtest.h>

namespace qm::tray {
namespace {

struct CaptureLabelCase {
  const char* shortcut;
  bool english;
  const char* label;
};

// The text is split at "+", and its pieces are trimmed, renamed and joined with " + ": " ctrl +
// digit1 " gives "ctrl" and "digit1", then "Ctrl + 1". An unknown piece such as "KeyAB" is shown
// as it is.
TEST(TrayLabels, QuickCaptureLabelRendersTheShortcut) {
  const CaptureLabelCase cases[] = {
      {"Alt+Space", true, "Quick Capture (Alt + Space)"},
      {"Alt+Space", false, "极速录入 (Alt + Space)"},
      {"", true, "Quick Capture"},
      {"   ", false, "极速录入"},
      // CommandOrControl is Control on Linux: the tray names the key that is grabbed.
      {"CommandOrControl+Shift+KeyK", true, "Quick Capture (Ctrl + Shift + K)"},
      {"Super+Control+Alt+Shift+Digit5", true, "Quick Capture (Win + Ctrl + Alt + Shift + 5)"},
      {" ctrl + digit1 ", true, "Quick Capture (Ctrl + 1)"},
      {"Alt+KeyAB", true, "Quick Capture (Alt + KeyAB)"},
      {"Option+F5", true, "Quick Capture (Alt + F5)"},
      {"cmd+meta+CmdOrCtrl", true, "Quick Capture (Win + Win + Ctrl)"},
      {"SPACE", true, "Quick Capture (Space)"},
      // Empty pieces are left out; a text of only separators leaves the base label.
      {"Alt++K", true, "Quick Capture (Alt + K)"},
      {"+", true, "Quick Capture"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_capture_menu_label(c.shortcut, c.english), c.label) << c.shortcut;
  }
}

// The prefix goes only when exactly one character follows it, in any letter case: "Digit5" becomes
// "5", while "Digit10" and the bare "Key" stay. The remaining character keeps its case, so "keyq"
// gives "q".
TEST(TrayLabels, KeyPrefixIsStrippedOnlyAtItsExactLength) {
  const std::pair<const char*, const char*> cases[] = {
      {"KeyX", "X"},          {"keyq", "q"},  {"Digit5", "5"}, {"DIGIT0", "0"}, {"KeyAB", "KeyAB"},
      {"Digit10", "Digit10"}, {"Key", "Key"}, {" KeyZ ", "Z"}, {"F12", "F12"},  {"Tab", "Tab"},
  };
  for (const auto& [piece, shown] : cases) EXPECT_EQ(strip_shortcut_key_prefix(piece), shown) << piece;
}

// With the second argument true, even "capsule" gives Open instead of Expand.
TEST(TrayLabels, PrimaryItemFollowsModeVisibilityAndDnd) {
  EXPECT_EQ(primary_action_for("capsule", false), PrimaryAction::Expand);
  EXPECT_EQ(primary_action_for("panel", false), PrimaryAction::Collapse);
  EXPECT_EQ(primary_action_for("Capsule", false), PrimaryAction::Collapse);  // compared exactly
  EXPECT_EQ(primary_action_for("", false), PrimaryAction::Collapse);
  EXPECT_EQ(primary_action_for("capsule", true), PrimaryAction::Open);

  const std::tuple<PrimaryAction, const char*, const char*> labels[] = {
      {PrimaryAction::Expand, "展开主面板", "Expand Panel"},
      {PrimaryAction::Collapse, "收起为时间胶囊", "Collapse to Capsule"},
      {PrimaryAction::Open, "打开Quillmere主面板", "Open Quillmere"},
  };
  for (const auto& [action, zh, en] : labels) {
    EXPECT_EQ(primary_label(action, false), zh);
    EXPECT_EQ(primary_label(action, true), en);
  }
  EXPECT_EQ(dnd_label(false), "投屏免打扰");
  EXPECT_EQ(dnd_label(true), "Presentation DND");
  EXPECT_EQ(quit_label(false), "退出Quillmere");
  EXPECT_EQ(quit_label(true), "Quit Quillmere");
}

}  // namespace
}  // namespace qm::tray
