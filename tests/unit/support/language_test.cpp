/*
 * Table-driven checks of the choice between English and Chinese, made from a user setting and the
 * locale variables. Each row holds a small set of variables, which fixed_env wraps as the lookup
 * callback that the functions under test receive, so a row supplies its own variables in place of
 * the process environment. The first test covers setting and variables together, the second the
 * variables alone.
 */
#include "support/language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qm {
namespace {

struct LanguageCase {
  std::string setting;
  std::map<std::string, std::string> env;
  bool english;
};

EnvLookup fixed_env(const std::map<std::string, std::string>& vars) {
  // The map is captured by value, so the callback stays usable after the row's map is gone. An
  // absent name gives nullopt, which is distinct from a variable that is set but empty.
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// A setting whose language part is "en" or "zh" decides alone, whatever its case or outer blanks.
// Others, such as "auto", "", "e" and "enx", leave it to the variables: "enx" is English under
// en_US and not under zh_CN. LC_ALL goes before LC_MESSAGES and LANG. A blank or undecodable value
// is passed over, but "C" is a real value and ends the search as not English.
TEST(IsEnglishLocale, SettingFirstThenLocaleVariablesThenChinese) {
  const std::map<std::string, std::string> english_env = {{"LANG", "en_US.UTF-8"}};
  const std::map<std::string, std::string> chinese_env = {{"LANG", "zh_CN.UTF-8"}};
  const std::vector<LanguageCase> cases = {
      {"en-US", chinese_env, true},
      {"En_GB", chinese_env, true},
      {"  EN  ", chinese_env, true},
      {"en", {}, true},
      {"zh-CN", english_env, false},
      {"zh", english_env, false},
      {"zh-Hant", english_env, false},
      {"auto", {{"LC_MESSAGES", "   "}, {"LANG", "en_US.UTF-8"}}, true},
      {"auto", {{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, false},
      {"auto", {{"LC_ALL", ""}, {"LC_MESSAGES", "en_GB"}, {"LANG", "zh_CN"}}, true},
      {"auto", {{"LC_ALL", "\xff\xfe"}, {"LANG", "en_US.UTF-8"}}, true},
      {"auto", {{"LANG", "e"}}, false},
      {"fr", {}, false},
      {"e", english_env, true},
      {"", english_env, true},
      {"auto", {}, false},
      {"enx", english_env, true},
      {"enx", chinese_env, false},
  };
  for (const LanguageCase& c : cases) {
    EXPECT_EQ(is_english_locale(c.setting, fixed_env(c.env)), c.english)
        << "setting '" << c.setting << "' env " << testing::PrintToString(c.env);
  }
}

// The web views get the language the tray speaks, from the locale variables alone.
TEST(PreferredPageLanguage, FollowsTheLocaleVariablesLikeTheTray) {
  // The order of the variables is the same here: a Chinese LC_ALL beats two English ones, and a
  // blank LC_ALL gives way to LC_MESSAGES. What is not English, zh_TW and fr_FR included, ends as
  // "zh-CN", as does an empty environment.
  const std::vector<std::pair<std::map<std::string, std::string>, std::string>> cases = {
      {{{"LANG", "zh_CN.UTF-8"}}, "zh-CN"},
      {{{"LANG", "en_US.UTF-8"}}, "en"},
      {{{"LANG", "  EN_gb "}}, "en"},
      {{{"LC_ALL", "en_GB.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, "en"},
      {{{"LC_ALL", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "zh-CN"},
      {{{"LC_MESSAGES", "zh_TW.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "zh-CN"},
      {{{"LC_ALL", " "}, {"LC_MESSAGES", "en_US"}, {"LANG", "zh_CN"}}, "en"},
      {{{"LANG", "C.UTF-8"}}, "zh-CN"},
      {{{"LANG", "fr_FR.UTF-8"}}, "zh-CN"},
      {{}, "zh-CN"},
  };
  for (const auto& [env, language] : cases) {
    EXPECT_EQ(preferred_page_language(fixed_env(env)), language) << testing::PrintToString(env);
  }
}

}  // namespace
}  // namespace qm
