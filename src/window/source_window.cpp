/*
 * Picks an existing foreign window that fits a recorded task source and asks the window system to
 * activate it. The search narrows in steps: windows of the recorded process or its nearest
 * ancestor with windows, then windows whose class matches a recorded name, and last a title match
 * among all foreign windows. The title otherwise only chooses among the candidates already found.
 * The parent lookup and the own process id are passed in, so the search itself reads nothing from
 * the system.
 */
#include "window/source_window.h"

#include "support/text.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace qm::window {
namespace {

// Deep enough for any terminal -> shell -> agent chain, bounded against a loop in bad data.
constexpr int kMaxAncestors = 64;

// Gives the trimmed text, or none for a missing or blank value, so blank fields count as not
// recorded.
std::optional<std::string> non_blank(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  const std::string_view trimmed = trim_unicode(*value);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// For "org.example.Editor" this is "Editor"; an id without a dot comes back whole, and one ending
// in a dot gives an empty part.
std::string_view last_dotted_part(std::string_view id) {
  const std::size_t dot = id.rfind('.');
  return dot == std::string_view::npos ? id : id.substr(dot + 1);
}

bool class_matches(const shell::ForeignWindow& w, std::string_view name) {
  // Tries the full name and then its last part, since a window class may carry either form. The
  // empty part is skipped, as it would equal an empty class or instance.
  for (std::string_view candidate : {name, last_dotted_part(name)}) {
    if (candidate.empty()) continue;
    if (equals_ascii_ignore_case(w.window_class, candidate) ||
        equals_ascii_ignore_case(w.instance, candidate)) {
      return true;
    }
  }
  return false;
}

// The windows of the process or of its nearest ancestor that has some. The walk ends at our own
// process: an agent started from our process tree has no window of its own above us.
std::vector<shell::ForeignWindow> windows_of_process_line(std::int64_t pid,
                                                          const std::vector<shell::ForeignWindow>& windows,
                                                          const ParentLookup& parent_of,
                                                          std::int64_t own_pid) {
  std::optional<std::int64_t> current = pid;
  // Process 1 and anything below it end the walk, as does a parent that cannot be read.
  for (int depth = 0; current && *current > 1 && *current != own_pid && depth < kMaxAncestors; ++depth) {
    std::vector<shell::ForeignWindow> owned;
    std::copy_if(windows.begin(), windows.end(), std::back_inserter(owned),
                 [&](const shell::ForeignWindow& w) { return w.pid == current; });
    // Stops at the first level that has windows. If agent 900 and its shell 850 have none and
    // terminal 800 has two, those two are returned and nothing above 800 is looked at.
    if (!owned.empty()) return owned;
    current = parent_of(*current);
  }
  return {};
}

std::vector<shell::ForeignWindow> windows_of_class(const SourceWindowMeta& meta,
                                                   const std::vector<shell::ForeignWindow>& windows) {
  // Either name is enough for a match. The result keeps the order of the listing, and a window
  // matching both names appears once.
  std::vector<std::string> names;
  if (auto bundle = non_blank(meta.source_bundle_id)) names.push_back(*bundle);
  if (auto app = non_blank(meta.source_app)) names.push_back(*app);
  std::vector<shell::ForeignWindow> out;
  for (const auto& w : windows) {
    if (std::any_of(names.begin(), names.end(), [&](const std::string& n) { return class_matches(w, n); })) {
      out.push_back(w);
    }
  }
  return out;
}

std::optional<shell::ForeignWindow> with_title(const std::vector<shell::ForeignWindow>& windows,
                                               const std::string& title) {
  auto it = std::find_if(windows.begin(), windows.end(), [&](const shell::ForeignWindow& w) {
    // A case-sensitive part of the title is enough, and the first hit in list order wins. The
    // title must not be empty, because an empty string is found in every title; callers pass one
    // that went through non_blank.
    return w.title.find(title) != std::string::npos;
  });
  if (it == windows.end()) return std::nullopt;
  return *it;
}

}  // namespace

std::optional<std::int64_t> proc_parent_pid(std::int64_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // A process that has ended has no stat file, so the read fails and the answer is none.
  if (!std::getline(stat, line)) return std::nullopt;
  // The command name in parentheses may itself hold blanks and parentheses.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(line.substr(close + 1));
  std::string state;
  std::int64_t parent = 0;
  if (!(rest >> state >> parent)) return std::nullopt;
  return parent;
}

std::optional<shell::ForeignWindow> find_source_window(const SourceWindowMeta& meta,
                                                       const std::vector<shell::ForeignWindow>& listed,
                                                       const ParentLookup& parent_of, std::int64_t own_pid) {
  // Our own windows are never brought back, whatever their title or class.
  std::vector<shell::ForeignWindow> windows;
  // Filtered before any matching, so the process, class and title searches all work on the same
  // reduced list.
  std::copy_if(listed.begin(), listed.end(), std::back_inserter(windows),
               [own_pid](const shell::ForeignWindow& w) { return w.pid != own_pid; });
  const std::optional<std::string> title = non_blank(meta.source_window_title);
  std::vector<shell::ForeignWindow> candidates;
  if (meta.source_pid) candidates = windows_of_process_line(*meta.source_pid, windows, parent_of, own_pid);
  // Also reached when a process id was recorded but neither it nor an ancestor before the end of
  // the walk has a window.
  if (candidates.empty()) candidates = windows_of_class(meta, windows);
  if (!candidates.empty()) {
    // A title that matches none of the application's windows still brings the application back.
    if (title) {
      if (auto titled = with_title(candidates, *title)) return titled;
    }
    return candidates.front();
  }
  // With no candidate by process or class, the title alone decides, now among all foreign windows.
  if (title) return with_title(windows, *title);
  return std::nullopt;
}

Result<std::string> activate_source_window(shell::ForeignWindows& windows, const SourceWindowMeta& meta,
                                           const ParentLookup& parent_of, std::int64_t own_pid) {
  // Refuses before listing windows, so a record without any clue gets its own message instead of
  // the one for a window that was not found.
  if (!non_blank(meta.source_bundle_id) && !non_blank(meta.source_app) &&
      !non_blank(meta.source_window_title) && !meta.source_pid) {
    return err(kNoSourceMetadata);
  }
  Result<std::vector<shell::ForeignWindow>> listed = windows.list();
  if (!listed) return err("list windows: " + listed.error());
  // Holds a copy of the window entry, so it does not depend on the list.
  const std::optional<shell::ForeignWindow> target = find_source_window(meta, *listed, parent_of, own_pid);
  if (!target) return err(kUnableToActivate);
  if (Status activated = windows.activate(target->id); !activated) {
    return err("activate window: " + activated.error());
  }
  if (meta.source_app) return *meta.source_app;
  if (meta.source_bundle_id) return *meta.source_bundle_id;
  return target->window_class;
}

// Supplies the real window list, the /proc parent lookup and this process's id.
Result<std::string> activate_source_window(shell::App& app, const SourceWindowMeta& meta) {
  return activate_source_window(app.foreign_windows(), meta, proc_parent_pid, getpid());
}

}  // namespace qm::window
