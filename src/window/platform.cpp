/*
 * Trims an address, checks how it begins and hands the trimmed text to the shell's opener, so a
 * refused address never reaches it.
 */
#include "window/platform.h"

#include "support/text.h"

namespace qm::window {

Result<std::string> accepted_web_address(std::string_view text) {
  const std::string_view trimmed = trim_unicode(text);
  if (!trimmed.starts_with("https://") && !trimmed.starts_with("http://")) return err(kOnlyHttpUrls);
  return std::string(trimmed);
}

Status open_external_url(shell::App& app, std::string_view text) {
  Result<std::string> address = accepted_web_address(text);
  // The refusal is returned unchanged; only the opener's errors get the "open url: " prefix.
  if (!address) return std::move(address).take_error();
  if (Status opened = app.url_opener().open_url(*address); !opened) return err("open url: " + opened.error());
  return ok_status();
}

}  // namespace qm::window
