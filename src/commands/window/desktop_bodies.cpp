/*
 * Forwards the desktop commands to the window layer and turns what comes back into page replies.
 * None of them takes the database state.
 */
#include "commands/window/desktop_bodies.h"

#include "commands/command_reply.h"
#include "window/global_shortcuts.h"
#include "window/platform.h"
#include "window/presentation_dnd.h"

namespace qm::commands {

Result<json::Text> set_presentation_dnd(shell::App& app, bool enabled) {
  window::set_presentation_dnd(app, enabled);
  // Null tells the page only that the call was made; the window function's outcome is not part of
  // the reply.
  return reply_value(nullptr);
}

Result<json::Text> update_shortcuts(shell::App& app, const std::string& quick_capture,
                                    const std::string& click_through, const std::string& toggle_mode) {
  return reply_of(window::update_shortcuts(app, quick_capture, click_through, toggle_mode));
}

Result<json::Text> suspend_shortcuts(shell::App& app, bool suspended) {
  window::suspend_shortcuts(app, suspended);
  return reply_value(nullptr);
}

Result<json::Text> get_shortcut_status(shell::App& app) { return reply_value(window::shortcut_status(app)); }

Result<json::Text> open_external_url(shell::App& app, const std::string& url) {
  // A refusal to open the address becomes the command's error; success carries no value.
  if (Status opened = window::open_external_url(app, url); !opened) return std::move(opened).take_error();
  return reply_value(nullptr);
}

}  // namespace qm::commands
