/*
 * Shows file choosers and message boxes one at a time and lets the caller wait for the result as
 * if for a plain function call. file_dialog and message give show_and_wait a function that builds
 * the widget; the caller then waits on a future that DialogResponse::on_response fulfils. A user's
 * click and answer() both end in on_response, which also resets the state describing the open
 * dialog.
 */
#include "shell/gtk/gtk_plugins.h"
#include "shell/gtk/gtk_windows.h"

#include <chrono>
#include <future>
#include <memory>

namespace qm::shell::gtk {

namespace {

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) {
      // Extensions come without their dot: "csv" becomes the pattern "*.csv".
      gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the filter
  }
}

GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::Error:
      return GTK_MESSAGE_ERROR;
    case MessageKind::Info:
      break;
  }
  return GTK_MESSAGE_INFO;
}

GtkButtonsType buttons_type(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel:
      return GTK_BUTTONS_OK_CANCEL;
    case MessageButtons::YesNo:
      return GTK_BUTTONS_YES_NO;
    case MessageButtons::Ok:
      break;
  }
  return GTK_BUTTONS_OK;
}

}  // namespace

// State of one dialog, held through a shared_ptr by both the waiting caller and the widget. If the
// caller gives up because the loop has ended, the widget's copy keeps the promise valid for a late
// response.
struct DialogResponse {
  GtkDialogs* owner;
  std::promise<GtkDialogs::Outcome> done;

  static void on_response(GtkDialog* d, int response, gpointer data) {
    auto* self = static_cast<DialogResponse*>(data);
    GtkDialogs::Outcome o{response, std::nullopt};
    if (response == GTK_RESPONSE_ACCEPT && GTK_IS_FILE_CHOOSER(d)) {
      // A path given to answer() wins over whatever the chooser has selected.
      if (self->owner->forced_path_) {
        o.path = self->owner->forced_path_;
      } else if (char* f = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
        o.path = std::string(f);
        g_free(f);
      }
    }
    // While current_ is set, show refuses further dialogs. A forced_path_ left behind would be
    // returned by the next file dialog the user accepts, whatever they picked.
    self->owner->current_ = nullptr;
    self->owner->current_kind_.clear();
    self->owner->forced_path_.reset();
    self->done.set_value(o);
    // Last, because destroying the dialog can release its hold on self, which may be the final
    // one.
    gtk_widget_destroy(GTK_WIDGET(d));
  }
};

GtkDialogs::GtkDialogs(GtkMainThread& main, GtkWindows& windows) : main_(main), windows_(windows) {}

// Null means a dialog without a parent: no label was given, no view has it, or its window is
// hidden.
GtkWindow* GtkDialogs::parent_of(const std::optional<std::string>& label) {
  if (!label) return nullptr;
  View* v = windows_.find(*label);
  if (v == nullptr || !gtk_widget_get_visible(GTK_WIDGET(v->window))) return nullptr;
  return v->window;
}

// Returns once the dialog is answered, or with an error when it could not be shown or the loop
// ended. When another dialog is already open, make is not called and that dialog stays as it is.
Result<GtkDialogs::Outcome> GtkDialogs::show_and_wait(std::function<GtkWidget*()> make, const char* kind) {
  auto response = std::make_shared<DialogResponse>();
  response->owner = this;
  auto outcome = response->done.get_future();
  bool busy = false;
  auto show = [&] {
    if (current_ != nullptr) {
      busy = true;
      return;
    }
    GtkWidget* d = make();
    // The dialog keeps the response state alive until it is destroyed.
    g_object_set_data_full(G_OBJECT(d), "qm-response", new std::shared_ptr<DialogResponse>(response),
                           [](gpointer p) { delete static_cast<std::shared_ptr<DialogResponse>*>(p); });
    g_signal_connect(d, "response", G_CALLBACK(DialogResponse::on_response), response.get());
    current_ = d;
    current_kind_ = kind;
    gtk_window_set_keep_above(GTK_WINDOW(d), TRUE);
    gtk_widget_show(d);
    gtk_window_present(GTK_WINDOW(d));
  };
  if (main_.is_main_thread()) {
    show();
    if (busy) return err("dialog: another dialog is open");
    // Blocking on the future here would stop the loop that delivers the response, so this thread
    // turns the loop itself, sleeping in each turn until there is work. Other callbacks run
    // meanwhile; one that asks for a dialog gets the busy error.
    while (outcome.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      g_main_context_iteration(nullptr, TRUE);
    }
    return outcome.get();
  }
  Status s = main_.run_and_wait(show);
  if (!s) return std::move(s).take_error();
  if (busy) return err("dialog: another dialog is open");
  // Waits in slices of 100 ms, since after the loop has ended no response would come to make the
  // future ready.
  while (outcome.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    if (main_.ended()) return err("dialog: the event loop has ended");
  }
  return outcome.get();
}

Result<std::optional<std::string>> GtkDialogs::file_dialog(const FileDialogOptions& options, bool save) {
  Result<Outcome> o = show_and_wait(
      [this, &options, save] {
        GtkWidget* d = gtk_file_chooser_dialog_new(
            options.title.c_str(), parent_of(options.parent),
            save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
            GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        auto* chooser = GTK_FILE_CHOOSER(d);
        add_filters(chooser, options.filters);
        if (save) {
          gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
          if (!options.default_name.empty()) {
            gtk_file_chooser_set_current_name(chooser, options.default_name.c_str());
          }
        }
        return d;
      },
      save ? "save" : "open");
  if (!o) return std::move(o).take_error();
  // Cancelling is a success without a path; an error means that the dialog could not be shown or
  // waited for.
  if (o->response != GTK_RESPONSE_ACCEPT) return std::optional<std::string>();
  return o->path;
}

Result<std::optional<std::string>> GtkDialogs::open_file(const FileDialogOptions& options) {
  return file_dialog(options, false);
}

Result<std::optional<std::string>> GtkDialogs::save_file(const FileDialogOptions& options) {
  return file_dialog(options, true);
}

Result<bool> GtkDialogs::message(const MessageDialogOptions& options) {
  Result<Outcome> o = show_and_wait(
      [this, &options] {
        // The message is passed as an argument to "%s", so a text such as "50% done" appears as
        // written instead of being read as a format.
        GtkWidget* d =
            gtk_message_dialog_new(parent_of(options.parent), GTK_DIALOG_MODAL, message_type(options.kind),
                                   buttons_type(options.buttons), "%s", options.message.c_str());
        gtk_window_set_title(GTK_WINDOW(d), options.title.c_str());
        return d;
      },
      "message");
  if (!o) return std::move(o).take_error();
  // Other responses count as no, closing the box included.
  return o->response == GTK_RESPONSE_OK || o->response == GTK_RESPONSE_YES;
}

// Closes the open dialog from code, as if the user had responded. It works on the widgets
// directly, without going through main_, so it belongs on the main thread.
Status GtkDialogs::answer(bool accept, const std::optional<std::string>& path) {
  if (current_ == nullptr) return err("no dialog is open");
  int response = GTK_RESPONSE_CANCEL;
  if (GTK_IS_FILE_CHOOSER(current_)) {
    // Refused before anything changes, so the dialog stays open and can be answered again.
    if (accept && !path) return err("a file dialog needs a path");
    forced_path_ = path;
    if (accept) response = GTK_RESPONSE_ACCEPT;
  } else {
    // Message dialogs: OK or Yes to accept, whichever the dialog offers.
    GtkWidget* yes = gtk_dialog_get_widget_for_response(GTK_DIALOG(current_), GTK_RESPONSE_YES);
    if (accept) {
      response = yes != nullptr ? GTK_RESPONSE_YES : GTK_RESPONSE_OK;
    } else {
      // A box that offers just OK is declined with CANCEL too; message() then returns false.
      response = yes != nullptr ? GTK_RESPONSE_NO : GTK_RESPONSE_CANCEL;
    }
  }
  // Answer directly: the file chooser's own response checks may wait on the file system.
  auto* state =
      static_cast<std::shared_ptr<DialogResponse>*>(g_object_get_data(G_OBJECT(current_), "qm-response"));
  if (state == nullptr) return err("no dialog is open");
  DialogResponse::on_response(GTK_DIALOG(current_), response, state->get());
  return ok_status();
}

// Empty when no dialog is open, since on_response clears it.
std::string GtkDialogs::open_kind() const { return current_kind_; }

}  // namespace qm::shell::gtk
