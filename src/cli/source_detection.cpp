/*
 * Works out which terminal or editor a command was started from, using environment variables, the
 * working folder and a process id. The application rules run from the most specific to the
 * weakest, and the first one that names an application ends the search. A bundle identifier found
 * early is kept even when a later rule supplies the name. The environment, folder and parent pid
 * are passed in as arguments, so detect_source_metadata can be run on made-up values, while
 * detect_current_source_metadata supplies the real ones.
 */
#include "cli/source_detection.h"

#include "cli/cli_words.h"
#include "support/text.h"
#include "support/unicode_trim.h"
#include "support/utf8.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace qm::source_window {
namespace {

// Named once because both tables and the Cursor rule use it and must agree.
constexpr const char* kCursorBundle = "com.todesktop.230313mzl4w4u92";

struct KnownApp {
  std::string_view bundle_id;
  std::string_view name;
};

// Compared byte for byte with the environment's value, so the case of each identifier matters.
constexpr std::array<KnownApp, 10> kKnownBundles = {{
    {"dev.zed.Zed", "Zed"},
    {"org.alacritty", "Alacritty"},
    {"com.apple.Terminal", "Terminal"},
    {"com.microsoft.VSCode", "Visual Studio Code"},
    {"dev.warp.Warp-Stable", "Warp"},
    {"net.kovidgoyal.kitty", "kitty"},
    {"com.googlecode.iterm2", "iTerm"},
    {"com.mitchellh.ghostty", "Ghostty"},
    {"com.github.wez.wezterm", "WezTerm"},
    {kCursorBundle, "Cursor"},
}};

// One row per accepted spelling, so several rows may lead to the same application.
struct TermProgram {
  std::string_view lower_value;
  std::string_view name;
  std::string_view bundle_id;
};

// The first column must be in lower case, because the value is lowered before the comparison:
// "iTerm.app" becomes "iterm.app" and matches, while a row with a capital letter never would.
constexpr std::array<TermProgram, 15> kTermPrograms = {{
    {"zed", "Zed", "dev.zed.Zed"},
    {"warp", "Warp", "dev.warp.Warp-Stable"},
    {"warpterminal", "Warp", "dev.warp.Warp-Stable"},
    {"iterm", "iTerm", "com.googlecode.iterm2"},
    {"iterm2", "iTerm", "com.googlecode.iterm2"},
    {"iterm.app", "iTerm", "com.googlecode.iterm2"},
    {"kitty", "kitty", "net.kovidgoyal.kitty"},
    {"cursor", "Cursor", kCursorBundle},
    {"vscode", "Visual Studio Code", "com.microsoft.VSCode"},
    {"visual studio  code", "Visual Studio Code", "com.microsoft.VSCode"},
    {"ghostty", "Ghostty", "com.mitchellh.ghostty"},
    {"wezterm", "WezTerm", "com.github.wez.wezterm"},
    {"terminal", "Terminal", "com.apple.Terminal"},
    {"apple_terminal", "Terminal", "com.apple.Terminal"},
    {"alacritty", "Alacritty", "org.alacritty"},
}};

// Keeps an identifier taken from the environment, which outranks one derived from a name.
void set_bundle_if_none(SourceWindowMeta& meta, std::string_view bundle_id) {
  if (!meta.source_bundle_id) meta.source_bundle_id = std::string(bundle_id);
}

// Picks the application (and a bundle identifier when none is known yet), first rule first.
void detect_application(const EnvLookup& env, SourceWindowMeta& meta) {
  // An identifier missing from the table is still stored, and the search goes on for a name. With
  // an unlisted bundle and TERM_PROGRAM=kitty, the result is the name "kitty" with the unlisted
  // bundle.
  if (auto bundle = non_empty_env(env, "__CFBundleIdentifier")) {
    meta.source_bundle_id = *bundle;
    for (const auto& known : kKnownBundles) {
      if (known.bundle_id == *bundle) {
        meta.source_app = std::string(known.name);
        return;
      }
    }
  }
  // Has to come before TERM_PROGRAM: with CURSOR_TRACE_ID set and TERM_PROGRAM=vscode the answer
  // is Cursor, and the other order would give Visual Studio Code.
  const auto askpass = non_empty_env(env, "VSCODE_GIT_ASKPASS_NODE");
  if (non_empty_env(env, "CURSOR_TRACE_ID") || (askpass && askpass->find("Cursor") != std::string::npos)) {
    meta.source_app = "Cursor";
    set_bundle_if_none(meta, kCursorBundle);
    return;
  }
  if (auto program = non_empty_env(env, "TERM_PROGRAM")) {
    const std::string lower = ascii_lower(*program);
    for (const auto& row : kTermPrograms) {
      if (row.lower_value == lower) {
        meta.source_app = std::string(row.name);
        set_bundle_if_none(meta, row.bundle_id);
        return;
      }
    }
    // An unlisted program is reported under its own spelling, not the lowered one, and no bundle
    // is derived from it.
    meta.source_app = *program;
    return;
  }
  // Session variables are the last resort, reached only when TERM_PROGRAM gave nothing. If none is
  // set either, source_app stays unset.
  if (non_empty_env(env, "WT_SESSION")) {
    meta.source_app = "WindowsTerminal";
  } else if (non_empty_env(env, "ITERM_SESSION_ID")) {
    meta.source_app = "iTerm";
    set_bundle_if_none(meta, "com.googlecode.iterm2");
  } else if (non_empty_env(env, "VSCODE_IPC_HOOK_CLI")) {
    meta.source_app = "Visual Studio Code";
    set_bundle_if_none(meta, "com.microsoft.VSCode");
  }
}

std::optional<std::string> current_folder() {
  // The error_code overload reports a deleted or unreadable folder as a value instead of throwing.
  std::error_code error;
  const auto path = std::filesystem::current_path(error);
  if (error) return std::nullopt;
  return utf8_lossy(path.native());
}

}  // namespace

std::optional<std::string> non_empty_env(const EnvLookup& env, const char* name) {
  const auto value = env(name);
  // Checked before trimming, which works on characters and not on raw bytes.
  if (!value || !is_valid_utf8(*value)) return std::nullopt;
  const std::string_view trimmed = trim_unicode(*value);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

SourceWindowMeta detect_source_metadata(const EnvLookup& env, const std::optional<std::string>& cwd,
                                        std::int64_t parent_pid) {
  SourceWindowMeta meta;
  if (cwd) {
    meta.source_cwd = *cwd;
    // "/home/me/app" gives the title "app". The root folder has an empty last part, so it leaves
    // the title unset.
    const std::string last = std::filesystem::path(*cwd).filename().string();
    if (!last.empty() && last != "." && last != "..") meta.source_window_title = last;
  }
  detect_application(env, meta);
  const auto kitty = non_empty_env(env, "KITTY_PID");
  // A KITTY_PID that is not an integer counts as absent, and the parent pid is used.
  const auto kitty_pid = kitty ? cli::parse_signed_integer(*kitty) : std::nullopt;
  meta.source_pid = kitty_pid ? *kitty_pid : parent_pid;
  return meta;
}

SourceWindowMeta detect_current_source_metadata() {
  return detect_source_metadata(process_env(), current_folder(), static_cast<std::int64_t>(getppid()));
}

}  // namespace qm::source_window
