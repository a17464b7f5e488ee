#pragma once

#include "support/result.h"

#include <optional>
#include <string>
#include <vector>

namespace qm::shell {

struct FileFilter {
  std::string name;                     // "JSON", "PNG Image"
  std::vector<std::string> extensions;  // without dots: {"json"}
};

struct FileDialogOptions {
  std::string title;
  std::string default_name;  // save dialogs only
  std::vector<FileFilter> filters;
  std::optional<std::string> parent;  // label of the window the dialog belongs to
};

enum class MessageKind { Info, Warning, Error };
enum class MessageButtons { Ok, OkCancel, YesNo };

struct MessageDialogOptions {
  std::string title;
  std::string message;
  MessageKind kind = MessageKind::Info;
  MessageButtons buttons = MessageButtons::Ok;
  std::optional<std::string> parent;
};

// Modal file and message dialogs. They block until the user answers, so call them from the
// blocking pool, never from the main thread.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The chosen path, or none when the user cancelled.
  virtual Result<std::optional<std::string>> open_file(const FileDialogOptions& options) = 0;
  virtual Result<std::optional<std::string>> save_file(const FileDialogOptions& options) = 0;
  // True for OK / Yes.
  virtual Result<bool> message(const MessageDialogOptions& options) = 0;
};

}  // namespace qm::shell
