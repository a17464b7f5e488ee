#pragma once

#include "support/result.h"

#include <functional>
#include <string>

namespace qm::shell {

// One global key combination. `key` is an X key name ("space", "k", "F1", "Return").
struct Hotkey {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool super = false;
  std::string key;
  bool operator==(const Hotkey&) const = default;
};

enum class HotkeyState { Pressed, Released };

using HotkeyHandler = std::function<void(const Hotkey&, HotkeyState)>;

// Global shortcuts (key grabs on the root window). Handlers run on the main thread.
class Hotkeys {
 public:
  virtual ~Hotkeys() = default;
  // Installs the plug-in with its one key handler; fails when grabs are impossible.
  virtual Status init(HotkeyHandler handler) = 0;
  // Fails when the combination is taken or cannot be grabbed.
  virtual Status register_hotkey(const Hotkey& hotkey) = 0;
  virtual Status unregister_hotkey(const Hotkey& hotkey) = 0;
  virtual Status unregister_all() = 0;
};

}  // namespace qm::shell
