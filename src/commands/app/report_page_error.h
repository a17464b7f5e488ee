#pragma once

#include "shell/call.h"
#include "support/json_text.h"
#include "support/result.h"

#include <string>
#include <string_view>

namespace qm::commands {

// One line of the log for a fault a page reports: the window, the part of the page, and the
// page's text with line breaks and other control characters written as escapes, so that a
// report stays one line and cannot pose as another.
std::string page_error_log_line(std::string_view window_label, std::string_view where,
                                std::string_view message);

// Writes the page's report to standard error; answers null.
Result<json::Text> report_page_error(const shell::Call& call);

}  // namespace qm::commands
