// Owns the CLIPBOARD selection, as another program would, until its standard input closes.
// Usage: clip_owner          never answers a request (a program that hangs)
//        clip_owner TEXT     answers with TEXT as UTF8_STRING
// Prints "owned" once the selection is its own, or "failed".
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

void answer(Display* d, const XSelectionRequestEvent& r, const char* text) {
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom targets = XInternAtom(d, "TARGETS", False);
  const Atom property = r.property != None ? r.property : r.target;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = d;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = None;
  if (r.target == targets) {
    Atom offered[] = {targets, utf8};
    XChangeProperty(d, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(offered), 2);
    reply.property = property;
  } else if (r.target == utf8) {
    XChangeProperty(d, r.requestor, property, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
    reply.property = property;
  }
  XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  XSetSelectionOwner(d, clipboard, w, CurrentTime);
  const bool owned = XGetSelectionOwner(d, clipboard) == w;
  std::printf(owned ? "owned\n" : "failed\n");
  std::fflush(stdout);
  if (!owned) return 1;
  const char* text = argc > 1 ? argv[1] : nullptr;
  pollfd watched[2] = {{ConnectionNumber(d), POLLIN, 0}, {0, POLLIN, 0}};
  for (;;) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == SelectionRequest && text != nullptr) answer(d, e.xselectionrequest, text);
    }
    if (poll(watched, 2, -1) < 0) break;
    char buffer[64];
    if ((watched[1].revents & (POLLIN | POLLHUP)) != 0 && read(0, buffer, sizeof buffer) <= 0) break;
  }
  XCloseDisplay(d);
  return 0;
}
