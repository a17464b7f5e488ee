#pragma once

#include <string_view>

namespace qm::cli {

// The help text, without a final line feed.
std::string_view help_text();

}  // namespace qm::cli
