#include "shell/gtk/gtk_first_frame.h"

#include "shell/gtk/gtk_windows.h"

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
})();
)";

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
    // One pixel, not none: with GL compositing WebKit draws no frame for a window showing nothing.
    const cairo_rectangle_int_t dot{0, 0, 1, 1};
    cairo_region_t* shape = cairo_region_create_rectangle(&dot);
    gtk_widget_shape_combine_region(widget, shape);
    cairo_region_destroy(shape);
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
  if (!view.veiled) return;
  view.veiled = false;
  gtk_widget_shape_combine_region(GTK_WIDGET(view.window), nullptr);
  if (view.focus_pending && gtk_widget_get_visible(GTK_WIDGET(view.window))) {
    gtk_window_present_with_time(view.window, gtk_get_current_event_time());
  }
  view.focus_pending = false;
}

}  // namespace qm::shell::gtk
