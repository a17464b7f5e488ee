/*
 * Turns launch at login on and off by writing or removing a desktop entry in the user's autostart
 * folder. The entry's presence is the only state: enable, disable and is_enabled each work out its
 * path afresh from the environment and then act on that file. The executable path is quoted for
 * the Exec line when the text is built.
 */
#include "shell/xdg_autostart.h"

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace qm::shell {

namespace fs = std::filesystem;

XdgAutostart::XdgAutostart(std::string name, std::string identifier, std::string executable)
    : name_(std::move(name)), identifier_(std::move(identifier)), executable_(std::move(executable)) {}

std::string current_executable_path() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "quillmere";
  // Installed, the executable lives beside its module in <prefix>/lib/quillmere and <prefix>/bin
  // links to it: launch at login names the link, as the desktop entry does.
  if (p.parent_path().filename() == "quillmere" && p.parent_path().parent_path().filename() == "lib") {
    const fs::path link = p.parent_path().parent_path().parent_path() / "bin" / "quillmere";
    // A link that is missing or leads to another file falls through to the resolved path.
    if (fs::equivalent(link, p, ec) && !ec) return link.string();
  }
  return p.string();
}

std::string desktop_exec_quote(const std::string& path) {
  std::string out = "\"";
  for (char c : path) {
    // Inside quotes the desktop-entry format reserves these; a backslash is itself escaped
    // once more because the value is also a string.
    if (c == '"' || c == '`' || c == '$') {
      // Two backslashes reach the file: reading the value as a string leaves one, which then
      // escapes the character inside the quotes. So /opt/a$b 5% is written as "/opt/a\\$b 5%%",
      // the percent sign doubled because a single one starts a field code.
      out += "\\\\";
      out += c;
    } else if (c == '\\') {
      out += "\\\\\\\\";
    } else if (c == '%') {
      out += "%%";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

Result<fs::path> XdgAutostart::entry_path() const {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  fs::path base;
  // A relative or empty value is ignored in favour of .config under HOME.
  if (config != nullptr && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return err("autostart: no home folder");
    base = fs::path(home) / ".config";
  }
  return base / "autostart" / (identifier_ + ".desktop");
}

std::string XdgAutostart::entry_text() const {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=" +
         name_ +
         "\n"
         "Exec=" +
         desktop_exec_quote(executable_) +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

Status XdgAutostart::enable() {
  Result<fs::path> path = entry_path();
  if (!path) return std::move(path).take_error();
  std::error_code ec;
  fs::create_directories(path->parent_path(), ec);
  if (ec) return err("autostart: " + ec.message());
  const fs::path tmp = path->string() + ".tmp";
  {
    // The inner block closes the stream, which flushes it, before the file is renamed.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << entry_text();
    if (!out) return err("autostart: cannot write " + tmp.string());
  }
  // The temporary file sits in the same folder, so the rename replaces an existing entry in one
  // step.
  fs::rename(tmp, *path, ec);
  if (ec) return err("autostart: " + ec.message());
  return ok_status();
}

Status XdgAutostart::disable() {
  Result<fs::path> path = entry_path();
  if (!path) return std::move(path).take_error();
  std::error_code ec;
  // Removing an entry that does not exist sets no error, so disabling twice succeeds.
  fs::remove(*path, ec);
  if (ec) return err("autostart: " + ec.message());
  return ok_status();
}

Result<bool> XdgAutostart::is_enabled() {
  Result<fs::path> path = entry_path();
  if (!path) return std::move(path).take_error();
  std::error_code ec;
  // A missing file or a failed lookup reads as false; only an unknown home folder gives an error.
  return fs::is_regular_file(*path, ec);
}

}  // namespace qm::shell
