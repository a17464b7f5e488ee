#pragma once

namespace qm::shell {
class App;
}

namespace qm::shell::gtk {

class GtkWindows;
class GtkDialogs;

// With QUILLMERE_TEST_HOOK: reads JSON requests from standard input, one per line, and answers
// each with one JSON line on standard output (see test_hook.cpp). Without it: does nothing.
void start_test_hook(App& app, GtkWindows& windows, GtkDialogs& dialogs);

}  // namespace qm::shell::gtk
