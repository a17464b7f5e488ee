#pragma once

#include "shell/ports/hotkeys.h"
#include "support/result.h"

#include <string_view>

namespace qm {

// Parses a shortcut text such as "Alt+Space", "Super+Shift+KeyK" or "CommandOrControl+F5" into
// its modifiers and X key name. Letter case and blanks around the parts do not matter, so two
// texts that differ only in how they are written give equal combinations. On Linux Command,
// Super and Meta are the Super key; CommandOrControl is Control. Refuses a combination that
// cannot work as a global shortcut: one without Ctrl, Alt or Super, and the X server's own chords.
Result<shell::Hotkey> parse_accelerator(std::string_view text);

}  // namespace qm
