// Watches what the screen shows at a few points, as fast as the X server answers, and prints
// each change: "<milliseconds since start> <x> <y> <rrggbb>". Runs until its standard input
// closes or says anything. Usage: screen_watch <x>,<y> [<x>,<y> ...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Point {
  int x = 0;
  int y = 0;
  long last = -1;
};

bool input_pending() {
  pollfd in{0, POLLIN, 0};
  return poll(&in, 1, 0) > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  std::vector<Point> points;
  for (int i = 1; i < argc; ++i) {
    Point p;
    if (std::sscanf(argv[i], "%d,%d", &p.x, &p.y) != 2) return 2;
    points.push_back(p);
  }
  const Window root = DefaultRootWindow(d);
  const auto start = std::chrono::steady_clock::now();
  std::printf("watching\n");
  std::fflush(stdout);
  while (!input_pending()) {
    for (Point& p : points) {
      XImage* image = XGetImage(d, root, p.x, p.y, 1, 1, AllPlanes, ZPixmap);
      if (image == nullptr) continue;
      const long pixel = static_cast<long>(XGetPixel(image, 0, 0) & 0xffffff);
      XDestroyImage(image);
      if (pixel == p.last) continue;
      p.last = pixel;
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
              .count();
      std::printf("%lld %d %d %06lx\n", static_cast<long long>(ms), p.x, p.y, pixel);
      std::fflush(stdout);
    }
  }
  return 0;
}
