#pragma once

#include <cmath>
#include <optional>
#include <string>

namespace qm::shell {

// Window geometry as the window system reports it; logical or physical is said at each use.
struct Position {
  double x = 0;
  double y = 0;
  bool operator==(const Position&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  Position position;
  Size size;
  bool operator==(const Rect&) const = default;
};

// The window system works in whole pixels: a request on a scaled screen may come back rounded.
inline bool within_a_pixel(Position a, Position b) {
  return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}
inline bool within_a_pixel(Size a, Size b) {
  return std::abs(a.width - b.width) <= 1 && std::abs(a.height - b.height) <= 1;
}

// One screen: its whole area and the part not taken by panels and docks, in physical pixels.
struct Monitor {
  std::string name;
  Rect bounds;
  Rect work_area;
  double scale_factor = 1.0;
  bool operator==(const Monitor&) const = default;
};

}  // namespace qm::shell
