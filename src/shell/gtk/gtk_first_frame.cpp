#include "shell/gtk/gtk_first_frame.h"

#include "shell/gtk/gtk_old_look.h"
#include "shell/gtk/gtk_windows.h"

#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>
#undef Status

#include <string>

namespace qm::shell::gtk {
namespace {

constexpr const char* kFirstFrameScript = R"((function () {
  var handlers = window.webkit && window.webkit.messageHandlers;
  var frame = handlers && handlers.quillmereFrame;
  if (!frame) return;
  var sent = false;
  var report = function () {
    if (sent) return;
    sent = true;
    requestAnimationFrame(function () { requestAnimationFrame(function () { frame.postMessage(null); }); });
  };
  var watch = function () {
    var root = document.getElementById('root');
    if (!root || root.firstElementChild) return report();
    var seen = new MutationObserver(function () {
      if (root.firstElementChild) { seen.disconnect(); report(); }
    });
    seen.observe(root, { childList: true });
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', watch, { once: true });
  else watch();
  // A page may render its root a little after the load: ten frames on, an empty root is its face.
  var framesAfterLoad = 0;
  var countFrame = function () {
    if (sent) return;
    if (++framesAfterLoad >= 10) return report();
    requestAnimationFrame(countFrame);
  };
  window.addEventListener('load', function () { requestAnimationFrame(countFrame); }, { once: true });
  // After a new size: once the page has it (and has changed for it, when it changes its face),
  // two frames in which it changed nothing more (or ten frames on, if it does not change), so
  // that the window shows with the page's frame for that size.
  window.__quillmereFrameFor = function (width, height, number, faceChanges) {
    var changed = false;
    var changes = new MutationObserver(function () { changed = true; });
    changes.observe(document.documentElement,
      { subtree: true, childList: true, attributes: true, characterData: true });
    var seenChange = false;
    var quiet = 0;
    var frames = 0;
    var look = function () {
      var sized = Math.abs(window.innerWidth - width) < 1.5 && Math.abs(window.innerHeight - height) < 1.5;
      if (!sized) return requestAnimationFrame(look);
      seenChange = seenChange || changed;
      quiet = changed ? 0 : quiet + 1;
      changed = false;
      if (((seenChange || !faceChanges) && quiet >= 2) || ++frames >= 10) {
        changes.disconnect();
        frame.postMessage(number);
        return;
      }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  };
})();
)";

// How long a window given a new size waits for its page's frame before it shows anyway.
constexpr guint kSizeGraceMs = 500;

void shape_to_a_dot(View& view) {
  // One pixel, not none: with GL compositing WebKit draws no frame for a window showing nothing.
  const cairo_rectangle_int_t dot{0, 0, 1, 1};
  cairo_region_t* shape = cairo_region_create_rectangle(&dot);
  gtk_widget_shape_combine_region(GTK_WIDGET(view.window), shape);
  cairo_region_destroy(shape);
}

// The veil of a window on screen goes to the X server at once, before the request for its new
// size; through GTK a mapped window's new shape waited for a later turn, after the resize.
void veil_on_screen(View& view, bool on) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(view.window));
  if (gdk == nullptr || !GDK_IS_X11_WINDOW(gdk)) return;
  Display* display = GDK_WINDOW_XDISPLAY(gdk);
  if (on) {
    XRectangle dot{0, 0, 1, 1};
    XShapeCombineRectangles(display, GDK_WINDOW_XID(gdk), ShapeBounding, 0, 0, &dot, 1, ShapeSet, YXBanded);
  } else {
    XShapeCombineMask(display, GDK_WINDOW_XID(gdk), ShapeBounding, 0, 0, None, ShapeSet);
  }
}

struct SizeVeil {
  GtkWindows* owner;
  std::string label;
  std::uint64_t number;
  Size size;
  bool face_changes;
};

void lift_first_veil(View& view) {
  view.veiled = false;
  gtk_widget_shape_combine_region(GTK_WIDGET(view.window), nullptr);
  if (view.focus_pending && gtk_widget_get_visible(GTK_WIDGET(view.window))) {
    gtk_window_present_with_time(view.window, gtk_get_current_event_time());
  }
  view.focus_pending = false;
}

// The page has drawn for the latest new size: the window shows it, once it has its first frame.
void lift_size_veil(View& view, std::uint64_t number) {
  if (view.size_veil != number) return;
  end_old_look(view);
  if (!view.veiled_for_size) return;
  view.veiled_for_size = false;
  if (!view.veiled) {
    veil_on_screen(view, false);
  } else if (view.drawn) {
    lift_first_veil(view);
  }
}

View* still_there(const SizeVeil& veil) { return veil.owner->find(veil.label); }

// How long a shown window waits for its page's first frame before it shows anyway.
constexpr guint kFirstFrameGraceSeconds = 10;

// A page whose script fails never reports its frame: its window must not stay invisible.
void lift_veil_after_grace(View& view) {
  struct Waiting {
    GtkWindows* owner;
    std::string label;
  };
  g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, kFirstFrameGraceSeconds,
      [](gpointer data) -> gboolean {
        auto* w = static_cast<Waiting*>(data);
        if (View* v = w->owner->find(w->label); v != nullptr && v->veiled) first_frame_drawn(*v);
        return G_SOURCE_REMOVE;
      },
      new Waiting{view.owner, view.label}, [](gpointer data) { delete static_cast<Waiting*>(data); });
}

}  // namespace

const char* first_frame_script() { return kFirstFrameScript; }

void show_veiled(View& view, bool focus_on_map) {
  auto* widget = GTK_WIDGET(view.window);
  if (!view.veiled) {
    shape_to_a_dot(view);
    view.veiled = true;
    lift_veil_after_grace(view);
  }
  const bool was = gtk_window_get_focus_on_map(view.window);
  gtk_window_set_focus_on_map(view.window, focus_on_map);
  gtk_widget_show(widget);
  gtk_window_set_focus_on_map(view.window, was);
}

void first_frame_drawn(View& view) {
  if (view.drawn) return;
  view.drawn = true;
  // A size asked for meanwhile keeps the veil until the page has drawn at it too.
  if (view.veiled && !view.veiled_for_size) lift_first_veil(view);
}

namespace {

// Asks the page to say when it has drawn for the size, and gives up waiting after a while.
void wait_for_frame_at(View& view, Size size, bool face_changes) {
  const std::uint64_t number = ++view.size_veil;
  // Asked once the current turn is over: a page that changes for the new size on the answer to
  // its own call has that answer by then.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        auto* veil = static_cast<SizeVeil*>(data);
        if (View* v = still_there(*veil); v != nullptr && v->size_veil == veil->number) {
          const std::string ask = "window.__quillmereFrameFor && window.__quillmereFrameFor(" +
                                  std::to_string(veil->size.width) + ", " +
                                  std::to_string(veil->size.height) + ", " + std::to_string(veil->number) +
                                  ", " + (veil->face_changes ? "true" : "false") + ");";
          webkit_web_view_evaluate_javascript(v->web, ask.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                              nullptr);
        }
        return G_SOURCE_REMOVE;
      },
      new SizeVeil{view.owner, view.label, number, size, face_changes},
      [](gpointer data) { delete static_cast<SizeVeil*>(data); });
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, kSizeGraceMs,
      [](gpointer data) -> gboolean {
        auto* veil = static_cast<SizeVeil*>(data);
        if (View* v = still_there(*veil)) lift_size_veil(*v, veil->number);
        return G_SOURCE_REMOVE;
      },
      new SizeVeil{view.owner, view.label, number, size, face_changes},
      [](gpointer data) { delete static_cast<SizeVeil*>(data); });
}

bool shows_its_page(View& view) { return view.drawn && gtk_widget_get_mapped(GTK_WIDGET(view.window)); }

// A window not yet showing its page shows its first frame at the size it ends up with: the
// page's first frame may be for the size before (the capsule's first-use hint asks for a row).
bool first_frame_waits_for_size(View& view, Size size, bool face_changes) {
  if (!view.veiled) return false;
  view.veiled_for_size = true;
  wait_for_frame_at(view, size, face_changes);
  return true;
}

}  // namespace

void veil_until_drawn_at(View& view, Size size) {
  if (first_frame_waits_for_size(view, size, true)) return;
  if (!shows_its_page(view)) return;
  if (!view.veiled_for_size && !view.veiled) veil_on_screen(view, true);
  view.veiled_for_size = true;
  wait_for_frame_at(view, size, true);
}

void keep_old_look_until_drawn_at(View& view, Size size, Rect frame, OldPixelsStay old_pixels) {
  if (first_frame_waits_for_size(view, size, false)) return;
  if (!shows_its_page(view)) return;
  keep_old_look(view, frame, old_pixels);
  wait_for_frame_at(view, size, false);
}

void frame_reported(View& view, JSCValue* message) {
  if (message == nullptr || !jsc_value_is_number(message)) {
    first_frame_drawn(view);
    return;
  }
  lift_size_veil(view, static_cast<std::uint64_t>(jsc_value_to_double(message)));
}

}  // namespace qm::shell::gtk
