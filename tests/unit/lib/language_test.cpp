/*
 * Checks the choice between English and Chinese as a table: each case pairs a language setting
 * with a fake environment, so the variables of the machine running the test play no part.
 */
#include "support/language.h"

#include <gtest/gtest.h>

#include <map>

namespace qm {
namespace {

struct LanguageCase {
  std::string setting;
  std::map<std::string, std::string> env;
  bool english;
};

// The lambda holds its own copy of the map, so it does not depend on the argument's lifetime. A
// missing name gives nullopt, which differs from a variable set to an empty text.
EnvLookup fixed_env(const std::map<std::string, std::string>& vars) {
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(IsEnglishLocale, SettingFirstThenLocaleVariablesThenChinese) {
  const std::map<std::string, std::string> english_env = {{"LANG", "en_US.UTF-8"}};
  const std::map<std::string, std::string> chinese_env = {{"LANG", "zh_CN.UTF-8"}};
  // Blank or non-UTF-8 variables are skipped, but LC_ALL=C counts as an answer, so the English
  // LANG behind it is not reached. The setting enx does not match en, so the environment decides:
  // true with en_US, false with zh_CN.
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

}  // namespace
}  // namespace qm
