#pragma once

#include <map>
#include <set>

namespace qm::shell {

// Which grabbed keys are held down, so that a held key's auto-repeats are told from new presses.
// With detectable auto-repeat a repeat is a press without a release; without it, each repeat is a
// release and a press carrying the same server time, which counts as no release at all.
class KeyRepeats {
 public:
  // false for a repeat: the key was still held, or its release came at the press's own time.
  bool pressed(unsigned keycode, unsigned long time);
  void released(unsigned keycode, unsigned long time);

 private:
  std::set<unsigned> held_;
  std::map<unsigned, unsigned long> released_at_;
};

}  // namespace qm::shell
