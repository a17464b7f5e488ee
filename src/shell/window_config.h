#pragma once

#include "shell/geometry.h"

#include <optional>
#include <string>

namespace qm::shell {

// Everything a window is created from. Sizes are logical points.
struct WindowConfig {
  std::string label;
  std::string url = "index.html";  // a path of the asset table, relative to app://localhost/
  std::string title;
  Size size{800, 600};
  std::optional<Size> min_size;
  std::optional<Size> max_size;
  std::optional<Position> position;  // none: the window system places it
  bool visible = true;
  bool focus = true;         // takes the keyboard focus when shown
  bool focusable = true;     // accepts the keyboard focus at all
  bool transparent = false;  // RGBA visual; the page paints its own background
  bool decorations = true;
  bool shadow = true;
  bool always_on_top = false;
  bool skip_taskbar = false;  // also keeps it off pagers
  bool resizable = true;
  bool file_drop = false;
  bool hide_on_close = false;  // closing it hides it, and the application goes on
  // The page's start-up script asks for the day snapshot before the page's own script has
  // loaded, so the page can draw its first frame from it.
  bool snapshot_at_start = false;
};

}  // namespace qm::shell
