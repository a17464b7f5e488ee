/*
 * Registers the global key combinations and runs their actions. The shared ShortcutStateStore
 * records which are registered, why others were refused and whether the grabs are suspended; key
 * presses are matched against it. setup_shortcuts has to come first, because it installs the
 * handler and sets plugin_ready, without which updating and suspending are turned away. Start and
 * update share apply_shortcuts_internal: a start keeps whatever could be registered, an update
 * takes the whole set or goes back to the previous one.
 */
#include "window/global_shortcuts.h"

#include "db/db_state.h"
#include "support/json_record.h"
#include "window/accelerator.h"
#include "window/desktop_states.h"
#include "window/presentation_dnd.h"
#include "window/tray_menu.h"
#include "window/window_modes.h"

#include <array>
#include <iostream>

namespace qm::window {
namespace {

// Ties one shortcut's label to its fields in the two records through member pointers, so the loops
// below treat every shortcut alike.
struct Slot {
  const char* label;
  std::optional<shell::Hotkey> RegisteredShortcuts::*member;
  std::optional<std::string> RegisteredShortcuts::*refusal;
  std::optional<std::string> ShortcutStatus::*status;
};

// The order must match the texts array in apply_shortcuts_internal, which pairs them by index.
constexpr std::array<Slot, 3> kSlots = {{
    {kQuickCaptureShortcutLabel, &RegisteredShortcuts::quick_capture,
     &RegisteredShortcuts::quick_capture_refusal, &ShortcutStatus::quick_capture},
    {kClickThroughShortcutLabel, &RegisteredShortcuts::click_through,
     &RegisteredShortcuts::click_through_refusal, &ShortcutStatus::click_through},
    {kToggleModeShortcutLabel, &RegisteredShortcuts::toggle_mode, &RegisteredShortcuts::toggle_mode_refusal,
     &ShortcutStatus::toggle_mode},
}};

// Nothing is registered, each shortcut for the same reason.
RegisteredShortcuts none_registered(const RegisteredShortcuts& previous, const std::string& why) {
  // Starts from a fresh record, so suspended falls back to false; only plugin_ready is carried
  // over.
  RegisteredShortcuts out;
  out.plugin_ready = previous.plugin_ready;
  for (const Slot& slot : kSlots) out.*slot.refusal = why;
  return out;
}

std::string join_messages(const std::vector<std::string>& messages) {
  std::string out;
  for (const std::string& m : messages) out += (out.empty() ? "" : "；") + m;
  return out;
}

std::string taken_message(const char* label, const std::string& why) {
  return std::string(label) + " 快捷键已被系统或其他应用占用 (" + why + ")";
}

// First lets go of whatever part of the new set did register, then grabs the previous hotkeys,
// skipping slots that had none.
void register_again(shell::Hotkeys& keys, const RegisteredShortcuts& previous) {
  (void)keys.unregister_all();
  for (const Slot& slot : kSlots) {
    if (const auto& hotkey = previous.*slot.member) (void)keys.register_hotkey(*hotkey);
  }
}

// While presentation do-not-disturb is on, a press ends it and goes to the panel whatever mode is
// stored. Otherwise the press flips the mode: "capsule" becomes "panel", and anything else becomes
// "capsule".
void on_toggle_mode(shell::App& app) {
  std::optional<std::string> target;
  if (read_state(app.states().get<PresentationDndState>())) {
    write_state(app.states().get<PresentationDndState>(), false);
    announce_presentation_dnd(app, false);
    target = "panel";
  }
  std::shared_ptr<DbState> state = app.states().get<DbState>();
  if (!state) return;
  {
    // One lock covers both reading the mode and applying the new one; the block ends before the
    // menu is synced, so that runs without the database lock.
    auto db = state->lock();
    if (!db) return;
    Result<Settings> settings = (*db)->get_settings();
    if (!settings) return;
    if (!target) target = settings->window_mode == "capsule" ? "panel" : "capsule";
    (void)apply_window_mode(app, **db, *target);
  }
  sync_tray_menu_state(app, target, false, std::nullopt);
}

}  // namespace

Result<shell::Hotkey> parse_shortcut(std::string_view text, std::string_view label) {
  Result<shell::Hotkey> parsed = parse_accelerator(text);
  if (!parsed) {
    return err(std::string(label) + " 快捷键无效 (" + std::string(text) + "): " + parsed.error());
  }
  return parsed;
}

// Every text is parsed and compared before any key is let go, so with rollback an unusable text
// leaves the working set untouched. Without rollback an error can still mean that some shortcuts
// were registered.
Status apply_shortcuts_internal(shell::App& app, const std::string& quick_capture,
                                const std::string& click_through, const std::string& toggle_mode,
                                bool rollback) {
  std::shared_ptr<ShortcutStateStore> store = app.states().get<ShortcutStateStore>();
  const RegisteredShortcuts previous = read_state(store);
  // Texts that cannot be registered at all: an update keeps the old set, a start registers none.
  const auto refuse_all = [&](Error why) -> Status {
    if (!rollback) write_state(store, none_registered(previous, why.error));
    return why;
  };
  const std::array<const std::string*, 3> texts = {&quick_capture, &click_through, &toggle_mode};
  RegisteredShortcuts wanted;
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    Result<shell::Hotkey> parsed = parse_shortcut(*texts[i], kSlots[i].label);
    if (!parsed) return refuse_all(std::move(parsed).take_error());
    wanted.*kSlots[i].member = std::move(parsed).value();
  }
  // Equal chords are refused because on_global_shortcut runs only the first match, so the other
  // action could never be reached.
  if (*wanted.quick_capture == *wanted.click_through || *wanted.quick_capture == *wanted.toggle_mode ||
      *wanted.click_through == *wanted.toggle_mode) {
    return refuse_all(err(kDuplicateShortcuts));
  }

  // The old set goes first; otherwise a chord that is kept, or moved from one action to another,
  // would still be held when it is registered again.
  shell::Hotkeys& keys = app.hotkeys();
  (void)keys.unregister_all();
  // Begins as if everything succeeded, with no refusals and suspended off; each failure below
  // empties its own slot and records the reason.
  RegisteredShortcuts outcome = wanted;
  outcome.plugin_ready = previous.plugin_ready;
  std::vector<std::string> failures;
  for (const Slot& slot : kSlots) {
    if (Status registered = keys.register_hotkey(*(wanted.*slot.member)); !registered) {
      failures.push_back(taken_message(slot.label, registered.error()));
      outcome.*slot.member = std::nullopt;
      outcome.*slot.refusal = failures.back();
    }
  }
  // One refusal out of three also undoes the two that succeeded.
  if (rollback && !failures.empty()) {
    register_again(keys, previous);
    // register_again has just taken the keys back, so the suspended flag must be cleared. Left
    // set, a later suspend_shortcuts(false) would register the same hotkeys a second time.
    if (previous.suspended) {  // the old set is grabbed again
      RegisteredShortcuts grabbed = previous;
      grabbed.suspended = false;
      write_state(store, grabbed);
    }
    return err(join_messages(failures));
  }
  // A start with one refusal stores the two working hotkeys and still returns the third's message.
  write_state(store, outcome);
  if (!failures.empty()) return err(join_messages(failures));
  return ok_status();
}

void setup_shortcuts(shell::App& app, const Settings& settings) {
  // The handler holds app by reference, so app must outlive it.
  Status installed = app.hotkeys().init([&app](const shell::Hotkey& hotkey, shell::HotkeyState state) {
    on_global_shortcut(app, hotkey, state);
  });
  if (!installed) {
    std::cerr << "Failed to init global shortcut plugin: " << installed.error() << std::endl;
    return;
  }
  if (std::shared_ptr<ShortcutStateStore> store = app.states().get<ShortcutStateStore>()) {
    // Has to be set before the shortcuts are applied, since apply_shortcuts_internal copies
    // plugin_ready from the stored record into the new one.
    if (auto value = store->lock()) (*value)->plugin_ready = true;
  }
  Status applied =
      apply_shortcuts_internal(app, settings.shortcut_quick_capture, settings.shortcut_click_through,
                               settings.shortcut_toggle_mode, false);
  if (!applied) std::cerr << "Shortcut registration warning: " << applied.error() << std::endl;
}

void on_global_shortcut(shell::App& app, const shell::Hotkey& hotkey, shell::HotkeyState state) {
  if (state != shell::HotkeyState::Pressed) return;
  std::shared_ptr<ShortcutStateStore> store = app.states().get<ShortcutStateStore>();
  if (!store) return;
  RegisteredShortcuts registered;
  {
    auto value = store->lock();
    if (!value) return;
    // Copied so that the store's lock is released before an action runs; an action that reads the
    // store would otherwise wait on it.
    registered = **value;
  }
  // An empty slot never equals a hotkey, so a refused shortcut matches nothing.
  if (registered.quick_capture == hotkey) {
    toggle_quick_capture_later(app);
  } else if (registered.click_through == hotkey) {
    (void)set_click_through_mode(app, !read_state(app.states().get<ClickThroughState>()));
  } else if (registered.toggle_mode == hotkey) {
    on_toggle_mode(app);
  }
}

// The unnamed pointer only selects the overload by type; the record is built once, on first use.
const json::Record<ShortcutStatus>& json_record(const ShortcutStatus*) {
  static const json::Record<ShortcutStatus> record(
      "ShortcutStatus", {
                            json::field("quickCapture", &ShortcutStatus::quick_capture),
                            json::field("clickThrough", &ShortcutStatus::click_through),
                            json::field("toggleMode", &ShortcutStatus::toggle_mode),
                        });
  return record;
}

// A suspended shortcut still counts as registered, because suspending keeps its hotkey in the
// store.
ShortcutStatus shortcut_status(shell::App& app) {
  const RegisteredShortcuts registered = read_state(app.states().get<ShortcutStateStore>());
  ShortcutStatus out;
  for (const Slot& slot : kSlots) {
    if (!registered.plugin_ready) {
      out.*slot.status = kShortcutsUnavailable;
    } else if (!(registered.*slot.member)) {
      out.*slot.status = (registered.*slot.refusal).value_or(kShortcutsUnavailable);
    }
  }
  return out;
}

void suspend_shortcuts(shell::App& app, bool suspended) {
  std::shared_ptr<ShortcutStateStore> store = app.states().get<ShortcutStateStore>();
  RegisteredShortcuts current = read_state(store);
  // Repeating the current state does nothing, so the same hotkeys are not registered twice.
  if (!current.plugin_ready || current.suspended == suspended) return;
  shell::Hotkeys& keys = app.hotkeys();
  if (suspended) {
    (void)keys.unregister_all();
  } else {
    // Another program may have taken a chord meanwhile: it is refused as at any registration.
    for (const Slot& slot : kSlots) {
      std::optional<shell::Hotkey>& hotkey = current.*slot.member;
      if (!hotkey) continue;
      if (Status registered = keys.register_hotkey(*hotkey); !registered) {
        // A refused hotkey also leaves the stored set, and shortcut_status then reports this
        // reason.
        current.*slot.refusal = taken_message(slot.label, registered.error());
        hotkey = std::nullopt;
      }
    }
  }
  current.suspended = suspended;
  write_state(store, current);
}

// Compares parsed hotkeys rather than text, so different spellings of one chord match. Text that
// does not parse, or an empty slot, gives false.
bool is_registered_quick_capture(shell::App& app, std::string_view text) {
  const std::optional<shell::Hotkey> registered =
      read_state(app.states().get<ShortcutStateStore>()).quick_capture;
  Result<shell::Hotkey> parsed = parse_accelerator(text);
  return registered && parsed && *parsed == *registered;
}

Result<Settings> update_shortcuts(shell::App& app, const std::string& quick_capture,
                                  const std::string& click_through, const std::string& toggle_mode) {
  if (!read_state(app.states().get<ShortcutStateStore>()).plugin_ready) return err(kShortcutsUnavailable);
  // Registration comes before saving, so a refused set never reaches the settings.
  if (Status applied = apply_shortcuts_internal(app, quick_capture, click_through, toggle_mode, true);
      !applied) {
    return std::move(applied).take_error();
  }
  std::shared_ptr<DbState> state = app.states().get<DbState>();
  if (!state) return err(kDbLockPoisoned);
  // The lambda limits the database lock to reading and saving; the menu and the announcement
  // follow after its release.
  Result<Settings> saved = [&]() -> Result<Settings> {
    auto db = state->lock();
    if (!db) return std::move(db).take_error();
    // Reads the stored settings afresh and changes just the shortcut texts, so the other settings
    // keep their stored values.
    Result<Settings> settings = (*db)->get_settings();
    if (!settings) return settings;
    settings->shortcut_quick_capture = quick_capture;
    settings->shortcut_click_through = click_through;
    settings->shortcut_toggle_mode = toggle_mode;
    return (*db)->save_settings(*settings);
  }();
  if (!saved) return saved;
  sync_tray_menu_state(app, std::nullopt, std::nullopt, saved->shortcut_quick_capture);
  announce_settings(app, *saved);
  return saved;
}

}  // namespace qm::window
