// Holds a global key grab, as another program would, until its standard input closes.
// Usage: grab_key <keysym name> <modifier mask>. Prints "grabbed" or the failure.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
bool failed = false;
int on_error(Display*, XErrorEvent*) {
  failed = true;
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  XSetErrorHandler(on_error);
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(argv[1]));
  const auto mods = static_cast<unsigned int>(std::strtoul(argv[2], nullptr, 0));
  XGrabKey(d, code, mods, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync);
  XSync(d, False);
  std::printf(failed ? "failed\n" : "grabbed\n");
  std::fflush(stdout);
  char buffer[64];
  while (read(0, buffer, sizeof buffer) > 0) {
  }
  XCloseDisplay(d);
  return 0;
}
