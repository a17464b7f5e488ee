/*
 * Picks English or Chinese by asking its sources in order: the setting, then the locale variables,
 * then Chinese as the default. Setting and variables go through the same trimming and ASCII
 * lower-casing, so the prefix tests need only lower-case forms.
 */
#include "support/language.h"

#include "support/utf8.h"

#include <optional>
#include <string>

namespace qm {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string trimmed_lower(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The first locale variable that holds text decides; nullopt when none does.
std::optional<bool> english_from_environment(const EnvLookup& env) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> raw = env(name);
    if (!raw || !is_valid_utf8(*raw)) continue;
    const std::string value = trimmed_lower(*raw);
    if (value.empty()) continue;
    // A value that is not English still ends the search: LC_ALL=C with LANG=en_US.UTF-8 gives
    // false.
    return value.size() >= 2 && value.starts_with("en");
  }
  return std::nullopt;
}

}  // namespace

bool is_english_locale(std::string_view language, const EnvLookup& env) {
  const std::string setting = trimmed_lower(language);
  if (setting == "en") return true;
  if (setting.size() > 2 && (setting.starts_with("en-") || setting.starts_with("en_"))) return true;
  if (setting == "zh-cn" || setting.starts_with("zh")) return false;
  return english_from_environment(env).value_or(false);
}

std::string preferred_page_language(const EnvLookup& env) {
  // "auto" matches neither the English nor the Chinese tests of the setting, so the environment
  // decides.
  return is_english_locale("auto", env) ? "en" : "zh-CN";
}

}  // namespace qm
