#pragma once

#include "support/data_dir.h"

#include <string_view>

namespace qm {

// Whether the native texts (the tray menu's labels) are English rather than Chinese, from the
// `language` setting and, when that names no language, LC_ALL, LC_MESSAGES and LANG.
// Chinese is the fallback.
bool is_english_locale(std::string_view language, const EnvLookup& env = process_env());

}  // namespace qm
