#include "shell/key_repeats.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::shell {
namespace {

struct KeyEvent {
  bool press;
  unsigned keycode;
  unsigned long time;
  bool acts;  // for a press: whether it counts as a new one
};

TEST(KeyRepeats, AHeldKeyActsOnceUntilItIsReleased) {
  const std::vector<std::vector<KeyEvent>> sequences = {
      // Detectable auto-repeat: presses without releases, then one release.
      {{true, 58, 100, true},
       {true, 58, 760, false},
       {true, 58, 800, false},
       {false, 58, 900, false},
       {true, 58, 1500, true}},
      // Without it: each repeat is a release and a press at the same time.
      {{true, 58, 100, true},
       {false, 58, 760, false},
       {true, 58, 760, false},
       {false, 58, 800, false},
       {true, 58, 800, false},
       {false, 58, 900, false},
       {true, 58, 950, true}},
      // Two keys held together are told apart; a release of one frees only that one.
      {{true, 58, 100, true},
       {true, 46, 120, true},
       {true, 58, 760, false},
       {false, 46, 770, false},
       {true, 46, 800, true},
       {true, 58, 800, false}},
      // A release with no press seen (the key was down before the grab) frees nothing.
      {{false, 58, 50, false}, {true, 58, 50, true}},
  };
  for (std::size_t s = 0; s < sequences.size(); ++s) {
    KeyRepeats keys;
    for (std::size_t i = 0; i < sequences[s].size(); ++i) {
      const KeyEvent& e = sequences[s][i];
      if (e.press) {
        EXPECT_EQ(keys.pressed(e.keycode, e.time), e.acts) << "sequence " << s << ", event " << i;
      } else {
        keys.released(e.keycode, e.time);
      }
    }
  }
}

}  // namespace
}  // namespace qm::shell
