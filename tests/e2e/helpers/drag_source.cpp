// Another program's window that offers one file by drag and drop (its address is the argument):
// the tests drag from it with xdotool. Prints "ready <X window id>" once mapped, and "drag-end"
// when a drag is over, dropped or refused ("drag-begin" when one starts).
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>

namespace {

void offer_file(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer uri) {
  gchar* uris[] = {static_cast<gchar*>(uri), nullptr};
  gtk_selection_data_set_uris(data, uris);
}

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

void report_mapped(GtkWidget* widget, gpointer) {
  std::printf("ready %lu\n", static_cast<unsigned long>(GDK_WINDOW_XID(gtk_widget_get_window(widget))));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: drag_source <file address>\n");
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 160, 160);
  gtk_window_move(GTK_WINDOW(window), 40, 760);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), area);
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_source_add_uri_targets(area);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(offer_file), argv[1]);
  g_signal_connect(area, "drag-begin",
                   G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer) { say("drag-begin"); }), nullptr);
  g_signal_connect(area, "drag-end",
                   G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer) { say("drag-end"); }), nullptr);
  g_signal_connect(window, "map", G_CALLBACK(report_mapped), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
