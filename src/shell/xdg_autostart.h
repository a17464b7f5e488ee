#pragma once

#include "shell/ports/autostart.h"

#include <filesystem>
#include <string>

namespace qm::shell {

// Launch at login as an XDG autostart entry: <config>/autostart/<identifier>.desktop, where
// <config> is $XDG_CONFIG_HOME or ~/.config.
class XdgAutostart final : public Autostart {
 public:
  XdgAutostart(std::string name, std::string identifier, std::string executable);
  Status enable() override;
  Status disable() override;
  Result<bool> is_enabled() override;

  Result<std::filesystem::path> entry_path() const;
  std::string entry_text() const;

 private:
  std::string name_;
  std::string identifier_;
  std::string executable_;
};

// The path of the running executable.
std::string current_executable_path();

// A path quoted for the Exec key of a desktop entry.
std::string desktop_exec_quote(const std::string& path);

}  // namespace qm::shell
