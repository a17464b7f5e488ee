/*
 * Runs the desktop's and the clients' folder lookup over one table of made-up environments, so the
 * real environment plays no part. Both must agree except where QUILLMERE_DATA_DIR is set to
 * something, which moves the clients alone.
 */
#include "support/data_dir.h"

#include <gtest/gtest.h>

#include <map>

namespace qm {
namespace {

// The closure owns the map, so the lookup outlives the argument. A variable set to "" comes back
// as an empty string and a missing one as nullopt, which lets the table test both.
EnvLookup fake_env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(DataDir, ResolvesTheSameFolderForDesktopAndClients) {
  struct Case {
    std::map<std::string, std::string> vars;
    std::optional<std::string> desktop;
    std::optional<std::string> client;
  };
  // A relative XDG_DATA_HOME is passed over in favour of the home folder, and empty values count
  // as unset: an empty HOME falls through to USERPROFILE. With no usable variable there is no
  // folder at all, shown as nullopt.
  const std::vector<Case> cases = {
      {{{"HOME", "/h"}}, "/h/.local/share/com.quillmere.desktop", "/h/.local/share/com.quillmere.desktop"},
      {{{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}}, "/x/com.quillmere.desktop", "/x/com.quillmere.desktop"},
      {{{"HOME", "/h"}, {"XDG_DATA_HOME", "rel"}},
       "/h/.local/share/com.quillmere.desktop",
       "/h/.local/share/com.quillmere.desktop"},
      {{{"USERPROFILE", "/u"}},
       "/u/.local/share/com.quillmere.desktop",
       "/u/.local/share/com.quillmere.desktop"},
      {{{"HOME", "/h"}, {"QUILLMERE_DATA_DIR", "/d"}}, "/h/.local/share/com.quillmere.desktop", "/d"},
      {{{"HOME", "/h"}, {"QUILLMERE_DATA_DIR", ""}},
       "/h/.local/share/com.quillmere.desktop",
       "/h/.local/share/com.quillmere.desktop"},
      {{}, std::nullopt, std::nullopt},
      {{{"HOME", ""}, {"QUILLMERE_DATA_DIR", ""}}, std::nullopt, std::nullopt},
      {{{"HOME", ""}, {"USERPROFILE", "/u"}},
       "/u/.local/share/com.quillmere.desktop",
       "/u/.local/share/com.quillmere.desktop"},
      {{{"QUILLMERE_DATA_DIR", "/d"}}, std::nullopt, "/d"},
  };
  for (const Case& c : cases) {
    auto env = fake_env(c.vars);
    auto desktop = app_data_dir(env);
    auto client = client_data_dir(env);
    EXPECT_EQ(desktop ? std::optional<std::string>(desktop->string()) : std::nullopt, c.desktop);
    EXPECT_EQ(client ? std::optional<std::string>(client->string()) : std::nullopt, c.client);
  }
}

}  // namespace
}  // namespace qm
