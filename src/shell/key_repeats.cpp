/*
 * Tells new key presses from auto-repeats: released notes when a held key came up, and pressed
 * compares and discards that time at the next press.
 */
#include "shell/key_repeats.h"

namespace qm::shell {

bool KeyRepeats::pressed(unsigned keycode, unsigned long time) {
  auto released = released_at_.find(keycode);
  const bool repeat_pair = released != released_at_.end() && released->second == time;
  if (released != released_at_.end()) released_at_.erase(released);
  return held_.insert(keycode).second && !repeat_pair;
}

void KeyRepeats::released(unsigned keycode, unsigned long time) {
  if (held_.erase(keycode) > 0) released_at_[keycode] = time;
}

}  // namespace qm::shell
