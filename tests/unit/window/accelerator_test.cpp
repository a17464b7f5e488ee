/*
 * Checks how shortcut text becomes a Hotkey of four modifier flags and a key name. The tables
 * cover accepted forms, different spellings that must compare equal, and refused texts with their
 * exact messages. Text is split at plus signs: the last part names the key and the parts before it
 * are modifiers. After that, combinations unfit for a global shortcut are turned down.
 */
#include "window/accelerator.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Flags come in the order ctrl, alt, shift, super, as in the rows below. The key is the name the
// parser should give, not the text typed.
shell::Hotkey combo(std::string key, bool ctrl, bool alt, bool shift, bool super) {
  return shell::Hotkey{ctrl, alt, shift, super, std::move(key)};
}

TEST(Accelerator, ParsesTheDefaultsAndTheRecordedForms) {
  // Key codes turn into X keysym names: KeyK is "k", Digit7 is "7", Enter is "Return" and
  // Backquote is "grave". Letters come out in lower case and function keys in upper case.
  // CommandOrControl sets ctrl, not super. Case and blanks around the parts do not matter.
  const std::pair<const char*, shell::Hotkey> cases[] = {
      {"Alt+Space", combo("space", false, true, false, false)},
      {"Alt+L", combo("l", false, true, false, false)},
      {"Alt+M", combo("m", false, true, false, false)},
      {"Super+Control+Alt+Shift+KeyK", combo("k", true, true, true, true)},
      {"CommandOrControl+Shift+KeyK", combo("k", true, false, true, false)},
      {"Control+Digit7", combo("7", true, false, false, false)},
      {"Alt+F12", combo("F12", false, true, false, false)},
      {"Ctrl+Enter", combo("Return", true, false, false, false)},
      {"Alt+ArrowUp", combo("Up", false, true, false, false)},
      {"Alt+Backquote", combo("grave", false, true, false, false)},
      {"Alt+Quote", combo("apostrophe", false, true, false, false)},
      {"Alt+BracketLeft", combo("bracketleft", false, true, false, false)},
      {"Alt+Backspace", combo("BackSpace", false, true, false, false)},
      {"  alt + space  ", combo("space", false, true, false, false)},
      {"Super+F5", combo("F5", false, false, false, true)},
      // The X server's chords are Ctrl+Alt alone with the key: Shift or F13 make another chord.
      {"Control+Alt+Shift+F1", combo("F1", true, true, true, false)},
      {"Control+Alt+F13", combo("F13", true, true, false, false)},
      {"Alt+F1", combo("F1", false, true, false, false)},
  };
  for (const auto& [text, expected] : cases) {
    Result<shell::Hotkey> parsed = parse_accelerator(text);
    ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error();
    EXPECT_EQ(*parsed, expected) << text;
  }
}

TEST(Accelerator, SpellingsOfOneCombinationAreEqual) {
  // Option means Alt; Cmd, Command and Meta mean Super; CmdOrCtrl means Control. The order of
  // modifiers leaves no trace, since each one just sets a flag.
  const std::pair<const char*, const char*> same[] = {
      {"Alt+Space", "Option+space"},      {"Super+KeyK", "Cmd+K"},
      {"Meta+KeyK", "Command+k"},         {"Control+Digit1", "ctrl+1"},
      {"CmdOrCtrl+KeyA", "Control+KeyA"}, {"Shift+Alt+KeyM", "Alt+Shift+KeyM"},
  };
  for (const auto& [a, b] : same) {
    ASSERT_TRUE(parse_accelerator(a).ok()) << a;
    ASSERT_TRUE(parse_accelerator(b).ok()) << b;
    EXPECT_EQ(*parse_accelerator(a), *parse_accelerator(b)) << a << " vs " << b;
  }
  // Shift takes part in the comparison, so the equalities above are not due to flags being
  // ignored.
  EXPECT_NE(*parse_accelerator("Alt+KeyK"), *parse_accelerator("Alt+Shift+KeyK"));
}

TEST(Accelerator, RefusesTextsThatNameNoSingleKey) {
  // "K+Alt" is refused for its modifier because K does not stand last, and "Alt+Shift" because its
  // last part is no key. Function keys end before F25 and start after F0. Messages quote the part
  // as typed. Adding Super to Ctrl+Alt+F7 does not lift the refusal, whereas adding Shift does in
  // the accepted table.
  const std::pair<const char*, const char*> refused[] = {
      {"", "empty shortcut"},
      {"   ", "empty shortcut"},
      {"Alt+", "empty part in shortcut"},
      {"Alt++K", "empty part in shortcut"},
      {"Alt+Shift", "missing key after the modifiers"},
      {"Alt+KeyAB", "unknown key: KeyAB"},
      {"Alt+F25", "unknown key: F25"},
      {"Alt+F0", "unknown key: F0"},
      {"Hyper+K", "unknown modifier: Hyper"},
      {"K+Alt", "unknown modifier: K"},
      {"Alt+NumpadEnter", "unknown key: NumpadEnter"},
      // Keys every application would lose, and chords the X server never hands out.
      {"F5", "a global shortcut needs Ctrl, Alt or Super"},
      {"M", "a global shortcut needs Ctrl, Alt or Super"},
      {"Shift+KeyK", "a global shortcut needs Ctrl, Alt or Super"},
      {"Control+Alt+F1", "Ctrl+Alt+F1 to F12 switch the X server's virtual terminals"},
      {"Alt+Ctrl+f12", "Ctrl+Alt+F1 to F12 switch the X server's virtual terminals"},
      {"Super+Control+Alt+F7", "Ctrl+Alt+F1 to F12 switch the X server's virtual terminals"},
      {"Control+Alt+Backspace", "Ctrl+Alt+Backspace belongs to the X server"},
  };
  for (const auto& [text, message] : refused) {
    Result<shell::Hotkey> parsed = parse_accelerator(text);
    // Stops the test here if the text was accepted, since there would be no error to read below.
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.error(), message) << text;
  }
}

}  // namespace
}  // namespace qm
