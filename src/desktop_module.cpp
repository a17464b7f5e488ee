#include "lib/run.h"

// The desktop application lives in a module of its own that the executable loads only in the
// desktop mode, so the client modes start without loading the GUI libraries.
extern "C" __attribute__((visibility("default"))) int quillmere_desktop_run() { return qm::run(); }
