#pragma once

#include "support/data_dir.h"

#include <string>
#include <string_view>

namespace qm {

// Whether the native texts (the tray menu's labels) are English rather than Chinese, from the
// `language` setting and, when that names no language, LC_ALL, LC_MESSAGES and LANG.
// Chinese is the fallback.
bool is_english_locale(std::string_view language, const EnvLookup& env = process_env());

// The language the web views are told to prefer, "en" or "zh-CN": the native choice for the setting
// "auto". WebKit's own guess needs a generated C locale, which LANG=zh_CN.UTF-8 alone is not.
std::string preferred_page_language(const EnvLookup& env = process_env());

}  // namespace qm
