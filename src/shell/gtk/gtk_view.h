#pragma once

#include "shell/asked_frame.h"
#include "shell/geometry.h"
#include "shell/ports/window_host.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::shell::gtk {

class GtkWindows;

// One window: a GTK toplevel holding one web view with its own user-content manager.
struct View {
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* web = nullptr;
  WebKitUserContentManager* content = nullptr;
  bool ignore_cursor = false;
  bool focusable = true;        // set_behaviour
  bool non_activating = false;  // a panel that never takes the keyboard by itself
  PanelLevel level = PanelLevel::Floating;
  std::optional<Size> min_size;  // GTK sets both limits at once, so each is kept here
  std::optional<Size> max_size;
  // A fixed-size window stays resizable for GTK, held by limits at its size: a window GTK
  // itself keeps from resizing never gets smaller than the web view's natural size.
  bool resizable = true;
  bool transparent = false;
  bool snapshot_at_start = false;
  // Until its page has drawn a frame, a shown window is mapped with a one-pixel shape: mapped,
  // so the page runs its animation frames, and all but empty, so no blank rectangle shows.
  bool drawn = false;
  bool veiled = false;
  // A new size the program asked for shows with the page's frame for it: until then the window
  // wears the same veil. The number tells the page's answers to successive sizes apart.
  bool veiled_for_size = false;
  // Or it keeps the screen's old look there (its painting held, its old pixels in place by
  // their X bit gravity, kept here to be given back).
  bool held_for_size = false;
  int bit_gravity_before_hold = 0;
  std::uint64_t size_veil = 0;
  bool focus_pending = false;
  Size size;         // logical, as last asked for
  AskedFrame asked;  // physical
  // Logical: where it goes when shown again; the window manager would place it anew.
  std::optional<Position> place;
  bool hide_on_close = false;
  Position last_position{-1e9, -1e9};
  Size last_size{-1, -1};
  std::vector<WindowEventHandler> handlers;
  GtkWindows* owner = nullptr;
};

}  // namespace qm::shell::gtk
