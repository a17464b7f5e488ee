/*
 * Ends the desktop start with a message on stderr and status 1.
 */
#include "lib/run.h"

#include <cstdio>

namespace qm {

int run() {
  std::fputs("quillmere: built without the desktop shell\n", stderr);
  return 1;
}

}  // namespace qm
