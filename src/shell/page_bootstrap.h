#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace qm::shell {

// The script injected at document start in every window (outside the page's policy): names
// the window and queues events until the page installs its own dispatcher.
std::string page_bootstrap_script(const std::string& window_label);

// The script that hands one event to a page's dispatcher.
std::string event_dispatch_script(const std::string& event, const nlohmann::json& payload);

}  // namespace qm::shell
