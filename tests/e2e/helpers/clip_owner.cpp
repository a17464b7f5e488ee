// Owns the CLIPBOARD selection, as another program would, until its standard input closes.
// Usage: clip_owner                       never answers a request (a program that hangs)
//        clip_owner TEXT [TARGET...]      answers with TEXT's bytes for each TARGET (UTF8_STRING
//                                         when none is named); \xHH in TEXT stands for that byte
// Prints "owned" once the selection is its own, or "failed".
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string unescaped(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    // The length check makes sure two characters follow "\x" before they are read. "\x41" becomes
    // the byte for "A", and a cut-off "\x4" at the end is copied as written.
    if (p[0] == '\\' && p[1] == 'x' && std::strlen(p) >= 4) {
      const char hex[3] = {p[2], p[3], '\0'};
      out.push_back(static_cast<char>(std::strtol(hex, nullptr, 16)));
      // Three here and one from the loop skip the four characters of the escape.
      p += 3;
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

struct Offer {
  std::string bytes;
  std::vector<Atom> targets;
};

// Replies to one request. The reply goes out even when the target is not offered, with the
// property left at None, which tells the requestor that the conversion was refused.
void answer(Display* d, const XSelectionRequestEvent& r, const Offer& offer) {
  const Atom targets = XInternAtom(d, "TARGETS", False);
  // Older clients may send no property; by X convention the target's atom then names it.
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
    // TARGETS lists itself and the offered types. Xlib takes format 32 data as an array of longs,
    // which Atom matches.
    std::vector<Atom> offered = {targets};
    offered.insert(offered.end(), offer.targets.begin(), offer.targets.end());
    XChangeProperty(d, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(offered.data()), static_cast<int>(offered.size()));
    reply.property = property;
  } else {
    for (Atom target : offer.targets) {
      if (r.target != target) continue;
      XChangeProperty(d, r.requestor, property, target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offer.bytes.data()),
                      static_cast<int>(offer.bytes.size()));
      reply.property = property;
    }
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
  // Setting the owner returns no verdict, so the owner is read back to learn whether the claim
  // took hold.
  const bool owned = XGetSelectionOwner(d, clipboard) == w;
  std::printf(owned ? "owned\n" : "failed\n");
  // Output to a pipe is buffered, and a waiting test must see the word while this process keeps
  // running.
  std::fflush(stdout);
  if (!owned) return 1;
  const bool answers = argc > 1;
  Offer offer;
  if (answers) {
    offer.bytes = unescaped(argv[1]);
    for (int i = 2; i < argc; ++i) offer.targets.push_back(XInternAtom(d, argv[i], False));
    if (offer.targets.empty()) offer.targets.push_back(XInternAtom(d, "UTF8_STRING", False));
  }
  pollfd watched[2] = {{ConnectionNumber(d), POLLIN, 0}, {0, POLLIN, 0}};
  for (;;) {
    // Drains the queue before polling: Xlib may already have read events from the socket, and poll
    // would not wake for those. Without TEXT, requests are taken off the queue and left
    // unanswered.
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == SelectionRequest && answers) answer(d, e.xselectionrequest, offer);
    }
    if (poll(watched, 2, -1) < 0) break;
    char buffer[64];
    // Input bytes are discarded; end of input or a read error ends the loop.
    if ((watched[1].revents & (POLLIN | POLLHUP)) != 0 && read(0, buffer, sizeof buffer) <= 0) break;
  }
  XCloseDisplay(d);
  return 0;
}
