// Watches what the screen shows at a few points, as fast as the X server answers, and prints
// each change: "<milliseconds since start> <x> <y> <rrggbb> <frame> <sweep>", the points read in
// the order given, once per sweep (numbered from 0). With --frame-of <window>
// it also follows that window and the window manager's frame around it, and prints each new
// geometry as "frame <n> <frame x> <frame y> <width> <height> <window x> <window y> <width>
// <height>" before the first point seen in it; <frame> is that n (0 without --frame-of). The
// first colour of every point is printed before "watching". Runs until its standard input
// closes or says anything. Usage: screen_watch [--frame-of <xid>] <x>,<y> [<x>,<y> ...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

struct Point {
  int x = 0;
  int y = 0;
  long last = -1;
};

// The manager's frame (root coordinates) and the window inside it.
struct Frames {
  Window window = 0;
  Window frame = 0;
  std::array<int, 8> now{};
  std::array<int, 8> printed{};
  int number = 0;
};

bool input_pending() {
  pollfd in{0, POLLIN, 0};
  return poll(&in, 1, 0) > 0;
}

void follow(Display* d, Frames& f) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(d, f.window, &root, &parent, &children, &count) == 0) return;
  if (children != nullptr) XFree(children);
  f.frame = parent == root ? f.window : parent;
  XSelectInput(d, f.window, StructureNotifyMask);
  if (f.frame != f.window) XSelectInput(d, f.frame, StructureNotifyMask);
  XWindowAttributes a{};
  XGetWindowAttributes(d, f.frame, &a);
  f.now[0] = a.x, f.now[1] = a.y, f.now[2] = a.width, f.now[3] = a.height;
  XGetWindowAttributes(d, f.window, &a);
  if (f.frame == f.window) a.x = a.y = 0;
  f.now[4] = a.x, f.now[5] = a.y, f.now[6] = a.width, f.now[7] = a.height;
}

// Only the events that came before the last reply: they say what the screen had then. The
// manager's own notices (sent events, in root coordinates) are not the server's.
void take_queued_events(Display* d, Frames& f) {
  for (int n = XQLength(d); n > 0; --n) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != ConfigureNotify || e.xconfigure.send_event || e.xconfigure.event != e.xconfigure.window)
      continue;
    const XConfigureEvent& c = e.xconfigure;
    if (c.window == f.frame) f.now[0] = c.x, f.now[1] = c.y, f.now[2] = c.width, f.now[3] = c.height;
    if (c.window == f.window && f.frame != f.window) f.now[4] = c.x, f.now[5] = c.y;
    if (c.window == f.window) f.now[6] = c.width, f.now[7] = c.height;
  }
}

void print_frame_if_new(Frames& f) {
  if (f.window == 0 || (f.number > 0 && f.now == f.printed)) return;
  f.printed = f.now;
  ++f.number;
  std::printf("frame %d", f.number);
  for (int v : f.now) std::printf(" %d", v);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  Frames frames;
  std::vector<Point> points;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frame-of") == 0 && i + 1 < argc) {
      frames.window = std::strtoul(argv[++i], nullptr, 0);
      continue;
    }
    Point p;
    if (std::sscanf(argv[i], "%d,%d", &p.x, &p.y) != 2) return 2;
    points.push_back(p);
  }
  if (frames.window != 0) follow(d, frames);
  const Window root = DefaultRootWindow(d);
  const auto start = std::chrono::steady_clock::now();
  bool watching = false;
  for (long sweep = 0; !input_pending(); ++sweep) {
    for (Point& p : points) {
      XImage* image = XGetImage(d, root, p.x, p.y, 1, 1, AllPlanes, ZPixmap);
      take_queued_events(d, frames);
      if (image == nullptr) continue;
      const long pixel = static_cast<long>(XGetPixel(image, 0, 0) & 0xffffff);
      XDestroyImage(image);
      if (pixel == p.last) continue;
      p.last = pixel;
      print_frame_if_new(frames);
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
              .count();
      std::printf("%lld %d %d %06lx %d %ld\n", static_cast<long long>(ms), p.x, p.y, pixel, frames.number,
                  sweep);
    }
    if (!watching) {
      watching = true;
      std::printf("watching\n");
    }
    std::fflush(stdout);
  }
  return 0;
}
