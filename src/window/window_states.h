#pragma once

// The window states: each a small value behind a mutex of its own, always taken after the
// database lock and never before it, held only for one read or one write. Distinct types,
// because the shell's registry finds states by type.

#include "support/poisonable_mutex.h"
#include "window/payload_records.h"

#include <memory>
#include <optional>

namespace qm::window {

template <class T>
struct SmallState : PoisonableMutex<T> {
  using Value = T;
  explicit SmallState(T initial)
      : PoisonableMutex<T>(initial, "window state lock poisoned"), initial_value(std::move(initial)) {}
  const T initial_value;
};

// true while the main window lets clicks pass through.
struct ClickThroughState : SmallState<bool> {
  ClickThroughState() : SmallState(false) {}
};
// The room in points the capsule window holds above the pill (the applied top extra).
struct CapsuleLayoutState : SmallState<double> {
  CapsuleLayoutState() : SmallState(0.0) {}
};
// How far the capsule window sits above the pill's own place beyond that room: lifted to make
// room below a pill low on the screen. 0 once the user moves the window.
struct CapsuleLiftState : SmallState<double> {
  CapsuleLiftState() : SmallState(0.0) {}
};
// true while the capsule is collapsed to an edge strip.
struct CapsuleCollapsedState : SmallState<bool> {
  CapsuleCollapsedState() : SmallState(false) {}
};
// true while the capsule is shown in passive edge peek.
struct PassiveEdgePeekState : SmallState<bool> {
  PassiveEdgePeekState() : SmallState(false) {}
};
// The payload on screen in the reminder popup.
struct ReminderPopupState : SmallState<std::optional<ReminderPopupPayload>> {
  ReminderPopupState() : SmallState(std::nullopt) {}
};
// The payload on screen in the capsule preview.
struct CapsulePreviewState : SmallState<std::optional<CapsulePreviewPayload>> {
  CapsulePreviewState() : SmallState(std::nullopt) {}
};

// A state's value; its initial value when it is missing or its lock is poisoned.
template <class S>
typename S::Value read_state(const std::shared_ptr<S>& state) {
  if (!state) return S().initial_value;
  auto guard = state->lock();
  if (!guard) return state->initial_value;
  return **guard;
}

// Stores a value unless the state is missing or poisoned.
template <class S>
void write_state(const std::shared_ptr<S>& state, typename S::Value value) {
  if (!state) return;
  auto guard = state->lock();
  if (guard) **guard = std::move(value);
}

}  // namespace qm::window
