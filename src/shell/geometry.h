#pragma once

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

// One screen: its whole area and the part not taken by panels and docks, in physical pixels.
struct Monitor {
  std::string name;
  Rect bounds;
  Rect work_area;
  double scale_factor = 1.0;
  bool operator==(const Monitor&) const = default;
};

}  // namespace qm::shell
