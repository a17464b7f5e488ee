/*
 * Turns a shortcut text into modifier flags and an X key name, or an error that says what is wrong
 * with it. The text is trimmed and split at the plus signs; each part is lowered and looked up
 * first as a modifier, then, if it is the last, as a key. The finished combination is checked once
 * more for use as a global shortcut, since that depends on the flags and the key together.
 */
#include "window/accelerator.h"

#include "support/text.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm {
namespace {

enum class Modifier { Ctrl, Alt, Shift, Super };

// The names are compared with lowered text, so entries must be in lower case. Several spellings
// share one modifier, which makes "Cmd+K" and "Super+K" equal after parsing.
constexpr std::array<std::pair<std::string_view, Modifier>, 14> kModifiers = {{
    {"ctrl", Modifier::Ctrl},
    {"control", Modifier::Ctrl},
    {"commandorcontrol", Modifier::Ctrl},
    {"cmdorctrl", Modifier::Ctrl},
    {"alt", Modifier::Alt},
    {"option", Modifier::Alt},
    {"shift", Modifier::Shift},
    {"super", Modifier::Super},
    {"meta", Modifier::Super},
    {"cmd", Modifier::Super},
    {"command", Modifier::Super},
    {"win", Modifier::Super},
    {"commandorsuper", Modifier::Super},
    {"logo", Modifier::Super},
}};

// Key names as the settings screen records them (and their usual short forms), by X key name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 36> kNamedKeys = {{
    {"space", "space"},
    {"enter", "Return"},
    {"return", "Return"},
    {"backspace", "BackSpace"},
    {"tab", "Tab"},
    {"escape", "Escape"},
    {"esc", "Escape"},
    {"delete", "Delete"},
    {"insert", "Insert"},
    {"home", "Home"},
    {"end", "End"},
    {"pageup", "Page_Up"},
    {"pagedown", "Page_Down"},
    {"arrowup", "Up"},
    {"arrowdown", "Down"},
    {"arrowleft", "Left"},
    {"arrowright", "Right"},
    {"up", "Up"},
    {"down", "Down"},
    {"left", "Left"},
    {"right", "Right"},
    {"minus", "minus"},
    {"equal", "equal"},
    {"bracketleft", "bracketleft"},
    {"bracketright", "bracketright"},
    {"backslash", "backslash"},
    {"semicolon", "semicolon"},
    {"quote", "apostrophe"},
    {"comma", "comma"},
    {"period", "period"},
    {"slash", "slash"},
    {"backquote", "grave"},
    {"-", "minus"},
    {"=", "equal"},
    {",", "comma"},
    {".", "period"},
}};

// Gives nullopt for a part that names no modifier, which the parser then treats as a key or an
// error depending on its position.
std::optional<Modifier> modifier_named(const std::string& lowered) {
  for (const auto& [name, modifier] : kModifiers) {
    if (lowered == name) return modifier;
  }
  return std::nullopt;
}

// Upper-case letters are not covered, so the part must be lowered first.
bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The X key name of a key part, none when it names no key we grab.
std::optional<std::string> key_named(const std::string& lowered) {
  if (lowered.size() == 1 && is_alnum(lowered[0])) return lowered;
  // The length check keeps longer words that begin with "key" out; "keyk" gives "k", the same
  // result as the plain letter.
  if (lowered.size() == 4 && lowered.starts_with("key") && lowered[3] >= 'a' && lowered[3] <= 'z') {
    return lowered.substr(3);
  }
  if (lowered.size() == 6 && lowered.starts_with("digit") && lowered[5] >= '0' && lowered[5] <= '9') {
    return lowered.substr(5);
  }
  // A lone "f" was already taken as a letter above. At most two digits remain here, so stoi cannot
  // overflow; "f12" gives "F12", while "f05" and "f25" fall through and end as unknown.
  if (lowered.size() >= 2 && lowered.size() <= 3 && lowered[0] == 'f') {
    const std::string digits = lowered.substr(1);
    if (digits.find_first_not_of("0123456789") == std::string::npos && digits[0] != '0') {
      const int n = std::stoi(digits);
      if (n >= 1 && n <= 24) return "F" + digits;
    }
  }
  for (const auto& [name, x_name] : kNamedKeys) {
    if (lowered == name) return std::string(x_name);
  }
  return std::nullopt;
}

// Empty pieces are kept so that the parser can refuse them: "Ctrl++" gives "Ctrl", "" and "". Text
// without a plus sign comes back as one part.
std::vector<std::string_view> split_at_plus(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t plus = text.find('+', start);
    parts.push_back(text.substr(start, plus == std::string_view::npos ? plus : plus - start));
    if (plus == std::string_view::npos) return parts;
    start = plus + 1;
  }
}

// Function keys carry a capital F from key_named, so the letter key "f" does not match. With last
// at 12, "F12" matches and "F13" does not.
bool is_function_key_up_to(const std::string& key, int last) {
  if (key.size() < 2 || key[0] != 'F' || key.find_first_not_of("0123456789", 1) != std::string::npos) {
    return false;
  }
  const int n = std::stoi(key.substr(1));
  return n >= 1 && n <= last;
}

// Why a combination cannot serve as a global shortcut, none when it can. A chord without Ctrl,
// Alt or Super would take its key from every application; the X server keeps Ctrl+Alt+F1...F12
// (virtual terminals) and Ctrl+Alt+Backspace (ending the server) to itself, so they never arrive.
std::optional<std::string> unusable_as_global(const shell::Hotkey& h) {
  // Shift alone does not count, so "Shift+K" is refused here.
  if (!h.ctrl && !h.alt && !h.super) return "a global shortcut needs Ctrl, Alt or Super";
  if (h.ctrl && h.alt && !h.shift && is_function_key_up_to(h.key, 12)) {
    return "Ctrl+Alt+F1 to F12 switch the X server's virtual terminals";
  }
  // Unlike the function key rule above, this one holds with Shift pressed too.
  if (h.ctrl && h.alt && h.key == "BackSpace") return "Ctrl+Alt+Backspace belongs to the X server";
  return std::nullopt;
}

// Sets a flag and clears none, so a modifier named twice, as in "Ctrl+Control+K", has the same
// effect as once.
void set_modifier(shell::Hotkey& hotkey, Modifier modifier) {
  switch (modifier) {
    case Modifier::Ctrl:
      hotkey.ctrl = true;
      break;
    case Modifier::Alt:
      hotkey.alt = true;
      break;
    case Modifier::Shift:
      hotkey.shift = true;
      break;
    case Modifier::Super:
      hotkey.super = true;
      break;
  }
}

}  // namespace

Result<shell::Hotkey> parse_accelerator(std::string_view text) {
  const std::string_view trimmed = trim_unicode(text);
  // Splitting an empty text would give one empty part; the check here gives blank input a message
  // of its own.
  if (trimmed.empty()) return err("empty shortcut");
  const std::vector<std::string_view> parts = split_at_plus(trimmed);
  shell::Hotkey hotkey;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = trim_unicode(parts[i]);
    if (part.empty()) return err("empty part in shortcut");
    const std::string lowered = ascii_lower(part);
    const bool last = i + 1 == parts.size();
    // Modifiers are tried first, so a text that ends in one, such as "Ctrl+Shift", reports a
    // missing key rather than an unknown one.
    if (std::optional<Modifier> modifier = modifier_named(lowered)) {
      if (last) return err("missing key after the modifiers");
      set_modifier(hotkey, *modifier);
      continue;
    }
    // Just the last part may be a key: "K+Ctrl" fails here on "K". The key is therefore set once,
    // and a loop that ends without an error has set it.
    if (!last) return err("unknown modifier: " + std::string(part));
    std::optional<std::string> key = key_named(lowered);
    if (!key) return err("unknown key: " + std::string(part));
    hotkey.key = std::move(*key);
  }
  if (std::optional<std::string> unusable = unusable_as_global(hotkey)) return err(std::move(*unusable));
  return hotkey;
}

}  // namespace qm
