/*
 * Checks the web assets built into the program: that they unpack to their recorded size and hash,
 * that the page and its scripts refer only to paths the table can serve, and that the content
 * security policy lists the hash of each script. The later tests cover path lookup, damaged data,
 * MIME types, and the SHA-256 and base64 helpers that the hashes rest on.
 */
#include "shell/asset_table.h"
#include "shell/builtin_context.h"
#include "shell/embedded_assets.h"
#include "shell/sha256.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace qm::shell {
namespace {

// Gives an empty string both for an unknown path and for data that fails to unpack, so a caller
// must check for empty where that matters.
std::string unpacked(const AssetTable& t, const std::string& path) {
  const EmbeddedAsset* a = t.find(path);
  if (a == nullptr) return {};
  Result<std::string> r = unpack_asset(*a);
  return r ? *r : std::string();
}

TEST(EmbeddedAssets, EveryAssetUnpacksToItsRecordedSizeAndHash) {
  const AssetTable t = embedded_assets();
  // An empty table would let the loop below pass without checking anything.
  ASSERT_FALSE(t.entries().empty());
  for (const EmbeddedAsset& a : t.entries()) {
    SCOPED_TRACE(std::string(a.path));
    Result<std::string> r = unpack_asset(a);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->size(), a.size);
    const auto d = sha256(*r);
    EXPECT_EQ(base64_encode(std::string_view(reinterpret_cast<const char*>(d.data()), d.size())), a.sha256);
    EXPECT_EQ(a.path.front(), '/');
  }
}

// Every script and style the entry page names, and every asset the scripts import, is served.
TEST(EmbeddedAssets, EveryReferencedScriptAndStyleIsInTheTable) {
  const AssetTable t = embedded_assets();
  const std::string index = unpacked(t, "/index.html");
  ASSERT_FALSE(index.empty());
  const std::regex attr(R"re((?:src|href)="(/assets/[^"]+)")re");
  std::set<std::string> wanted;
  for (std::sregex_iterator it(index.begin(), index.end(), attr), end; it != end; ++it) {
    wanted.insert((*it)[1]);
  }
  ASSERT_FALSE(wanted.empty());
  // Module scripts load their chunks by relative or absolute asset paths.
  const std::regex chunk(R"re(["'`](?:\./|/assets/)([A-Za-z0-9_.\-]+\.(?:js|css))["'`])re");
  for (const EmbeddedAsset& a : t.entries()) {
    const std::string p(a.path);
    // The length test comes first because size() - 3 would wrap around for a shorter path.
    if (p.size() < 3 || p.substr(p.size() - 3) != ".js") continue;
    const std::string body = unpacked(t, p);
    for (std::sregex_iterator it(body.begin(), body.end(), chunk), end; it != end; ++it) {
      // Both ways of naming a chunk end up as one table path: "./a.js" and "/assets/a.js" become
      // /assets/a.js.
      wanted.insert("/assets/" + (*it)[1].str());
    }
  }
  for (const auto& path : wanted) EXPECT_NE(t.find(path), nullptr) << path;
}

TEST(EmbeddedAssets, OnePolicyHashPerScript) {
  const AssetTable t = embedded_assets();
  std::set<std::string> expected;
  for (const EmbeddedAsset& a : t.entries()) {
    const std::string p(a.path);
    if (p.size() > 3 && p.substr(p.size() - 3) == ".js") {
      expected.insert(csp_hash_source(unpacked(t, p)));
    }
  }
  ASSERT_FALSE(expected.empty());
  const std::set<std::string> got(t.script_hashes().begin(), t.script_hashes().end());
  EXPECT_EQ(got, expected);
  // The set comparison above hides repeats, so the count is compared too: a hash listed twice
  // fails here.
  EXPECT_EQ(t.script_hashes().size(), expected.size());
  // 53 is 8 characters for the opening quote and sha256-, 44 for the base64 of 32 bytes, and 1 for
  // the closing quote.
  for (const auto& h : t.script_hashes()) EXPECT_EQ(h.size(), 53u) << h;

  const std::string csp = build_builtin_context(t).content_security_policy;
  for (const auto& h : t.script_hashes()) EXPECT_NE(csp.find(h), std::string::npos);
}

// The part from ? or # on is ignored, and both "/" and the empty path lead to the index page.
// Otherwise the match is exact, including case, and a directory such as /assets/ is not served.
TEST(AssetTable, LooksUpByPathIgnoringQueryAndRefusesUnknownPaths) {
  const AssetTable t = embedded_assets();
  struct Case {
    const char* request;
    const char* served;  // nullptr: 404
  } cases[] = {
      {"/index.html", "/index.html"},
      {"/index.html?view=quick-capture", "/index.html"},
      {"/index.html#top", "/index.html"},
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/nope.js", nullptr},
      {"/assets/", nullptr},
      {"/index.htm", nullptr},
      {"/INDEX.HTML", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    const EmbeddedAsset* a = t.find(c.request);
    if (c.served == nullptr) {
      EXPECT_EQ(a, nullptr);
    } else {
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->path, c.served);
    }
  }
}

TEST(AssetTable, CorruptDataIsAnErrorNotACrash) {
  static const std::uint8_t junk[] = {1, 2, 3, 4, 5};
  // Five junk bytes that claim to unpack to 100.
  const EmbeddedAsset bad{"/bad.js", junk, sizeof junk, 100, ""};
  EXPECT_FALSE(unpack_asset(bad));
  const AssetTable t = embedded_assets();
  EmbeddedAsset wrong_size = t.entries()[0];
  // The data itself is intact here; a recorded size that is off by one is enough to refuse it.
  wrong_size.size += 1;
  EXPECT_FALSE(unpack_asset(wrong_size));
}

// The extension is matched without regard to case and with the query removed; a path without one
// gets the general binary type.
TEST(AssetTable, MimeTypesByExtension) {
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-abc.js", "text/javascript; charset=utf-8"},
      {"/assets/index-abc.CSS", "text/css; charset=utf-8"},
      {"/favicon.png", "image/png"},
      {"/a.svg?x=1", "image/svg+xml"},
      {"/font.woff2", "font/woff2"},
      {"/noextension", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(mime_type_for(c.path), c.type) << c.path;
}

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(csp_hash_source(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(csp_hash_source("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
  // Two blocks of padding: 56 bytes.
  EXPECT_EQ(csp_hash_source(std::string(56, 'a')), "'sha256-s1Q5pKxvCUi21vnjxq8PX1kM4g8b3nCQ73lwaG7Gc4o='");
  // Two bytes leave one padding sign and a single byte leaves two.
  EXPECT_EQ(base64_encode("ab"), "YWI=");
  EXPECT_EQ(base64_encode("a"), "YQ==");
}

}  // namespace
}  // namespace qm::shell
