#include "shell/gtk/gtk_plugins.h"

#include <chrono>
#include <future>
#include <memory>
#include <optional>

namespace qm::shell::gtk {
namespace {

constexpr auto kClipboardTimeout = std::chrono::seconds(2);

using TextPromise = std::promise<std::string>;

GdkAtom utf8_target() { return gdk_atom_intern_static_string("UTF8_STRING"); }

// The bytes as the owner sent them, NULs included; none when it does not offer the target.
std::optional<std::string> selection_bytes(GtkSelectionData* data) {
  if (data == nullptr || gtk_selection_data_get_length(data) < 0) return std::nullopt;
  const guchar* bytes = gtk_selection_data_get_data(data);
  return std::string(reinterpret_cast<const char*>(bytes),
                     static_cast<std::size_t>(gtk_selection_data_get_length(data)));
}

void on_clipboard_text(GtkClipboard*, const gchar* text, gpointer data) {
  std::unique_ptr<std::shared_ptr<TextPromise>> holder(static_cast<std::shared_ptr<TextPromise>*>(data));
  (*holder)->set_value(text != nullptr ? text : "");
}

// UTF8_STRING is read raw: GTK's own text reading drops text that is not valid UTF-8 and stops at
// a NUL. Owners that offer no UTF8_STRING go through GTK's conversions (STRING is Latin-1).
void on_clipboard_utf8(GtkClipboard* clipboard, GtkSelectionData* data, gpointer holder) {
  if (std::optional<std::string> bytes = selection_bytes(data)) {
    std::unique_ptr<std::shared_ptr<TextPromise>> owned(static_cast<std::shared_ptr<TextPromise>*>(holder));
    (*owned)->set_value(std::move(*bytes));
    return;
  }
  gtk_clipboard_request_text(clipboard, on_clipboard_text, holder);
}

}  // namespace

GtkClipboardReader::GtkClipboardReader(GtkMainThread& main) : main_(main) {}

Result<std::string> GtkClipboardReader::read_text() {
  if (main_.is_main_thread()) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard, utf8_target());
    std::optional<std::string> bytes = selection_bytes(data);
    if (data != nullptr) gtk_selection_data_free(data);
    if (bytes) return std::move(*bytes);
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    std::string out = text != nullptr ? text : "";
    g_free(text);
    return out;
  }
  auto promise = std::make_shared<TextPromise>();
  std::future<std::string> answer = promise->get_future();
  main_.post([promise] {
    gtk_clipboard_request_contents(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8_target(),
                                   on_clipboard_utf8, new std::shared_ptr<TextPromise>(promise));
  });
  if (answer.wait_for(kClipboardTimeout) != std::future_status::ready) return std::string();
  return answer.get();
}

XdgUrlOpener::XdgUrlOpener(ProcessRunner& processes) : processes_(processes) {}

Status XdgUrlOpener::open_url(const std::string& url) { return processes_.spawn_detached({"xdg-open", url}); }

}  // namespace qm::shell::gtk
