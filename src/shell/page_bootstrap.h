#pragma once

#include "support/json_text.h"

#include <string>

namespace qm::shell {

// The script injected at document start in every window (outside the page's policy): names
// the window and queues events until the page installs its own dispatcher. With
// `ask_day_snapshot` it also asks for the day snapshot at once, for the logical day of the
// default rollover hour, as window.__quillmere.firstSnapshot = {logicalToday, reply, text}:
// the reply (the command's JSON text) arrives while the page's script still loads.
std::string page_bootstrap_script(const std::string& window_label, bool ask_day_snapshot);

// The script that hands one event to a page's dispatcher, its payload's text placed as it is.
std::string event_dispatch_script(const std::string& event, const json::Text& payload);

}  // namespace qm::shell
