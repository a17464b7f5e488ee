/*
 * Turns the page's image data into bytes, asks the user for a place and writes the file there, all
 * as one blocking job. The bytes are settled before the dialog opens, so missing or undecodable
 * data fails without asking the user anything. The reply is built inside the job and handed
 * through unchanged.
 */
#include "commands/export/save_share_image.h"

#include "commands/command_reply.h"
#include "commands/export/base64.h"
#include "commands/export/file_dialog_steps.h"

#include <filesystem>

namespace qm::commands {
namespace {

Result<std::vector<std::uint8_t>> image_bytes(const std::optional<std::string>& bytes_base64,
                                              const std::optional<std::vector<std::uint8_t>>& bytes) {
  // Text that is present decides alone: if it fails to decode, the byte list is not tried.
  if (bytes_base64) return decode_base64_bytes(*bytes_base64);
  if (bytes) return *bytes;
  return err("missing image data");
}

// The page proposes a name, never a place: anything before the last slash goes.
std::string file_name_only(const std::string& proposed) {
  // For example "a/b.png" becomes "b.png", while "a/" leaves an empty name.
  return std::filesystem::path(proposed).filename().string();
}

Result<json::Text> save_where_the_user_says(shell::App& app, const std::vector<std::uint8_t>& image,
                                            const std::string& default_name) {
  shell::FileDialogOptions dialog;
  dialog.filters = {shell::FileFilter{"PNG Image", {"png"}}};
  dialog.default_name = file_name_only(default_name);
  dialog.parent = dialog_parent(app);
  Result<std::optional<std::string>> chosen = app.dialogs().save_file(dialog);
  if (!chosen) return err("save share image task failed: " + chosen.error());
  // Cancelling is a success with a null reply, not an error.
  if (!*chosen) return reply_value(nullptr);
  Result<std::string> path = chosen_path(**chosen, "invalid share image path");
  if (!path) return std::move(path).take_error();
  // A view of the same bytes without a copy; the image outlives the write.
  const std::string_view data(reinterpret_cast<const char*>(image.data()), image.size());
  if (Status written = write_file_in_place(*path, data); !written) {
    return err("write share image: " + written.error());
  }
  return reply_value(path_reply_text(*path));
}

}  // namespace

Result<json::Text> save_share_image(shell::App& app, const std::optional<std::string>& bytes_base64,
                                    const std::optional<std::vector<std::uint8_t>>& bytes,
                                    const std::string& default_name) {
  // Two results are nested: the outer one fails when the job itself did not finish, the inner one
  // is the command's own answer. Capturing by reference works because the call waits for the job.
  Result<Result<json::Text>> saved = app.runtime().run_blocking([&]() -> Result<json::Text> {
    Result<std::vector<std::uint8_t>> image = image_bytes(bytes_base64, bytes);
    if (!image) return std::move(image).take_error();
    return save_where_the_user_says(app, *image, default_name);
  });
  if (!saved) return err("save share image task failed: " + saved.error());
  return std::move(saved).value();
}

}  // namespace qm::commands
