#include "lib/run.h"

#include <cstdio>

namespace qm {

int run() {
  std::fputs("quillmere: the desktop application is not built yet\n", stderr);
  return 1;
}

}  // namespace qm
