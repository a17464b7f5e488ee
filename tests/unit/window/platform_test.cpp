/*
 * Checks which addresses may be handed to the system's browser, and what a caller gets back when
 * opening one. The address is first trimmed and tested for its scheme, and the trimmed text is
 * what is opened. The headless platform's URL twin records the opened addresses and can be told to
 * fail.
 */
#include "window/platform.h"

#include "shell/headless/headless_platform.h"

#include <gtest/gtest.h>

namespace qm::window {
namespace {

TEST(WebAddress, AcceptsOnlyHttpAndHttps) {
  const std::pair<const char*, const char*> accepted[] = {
      {"https://example.com/a?b=c", "https://example.com/a?b=c"},
      {"  http://example.com  ", "http://example.com"},
      {"\thttps://example.com/\n", "https://example.com/"},
      {"http://", "http://"},
  };
  for (const auto& [text, address] : accepted) {
    Result<std::string> r = accepted_web_address(text);
    ASSERT_TRUE(r.ok()) << text;
    EXPECT_EQ(*r, address);
  }
  const char* refused[] = {"",
                           "   ",
                           "HTTPS://example.com",
                           "Http://example.com",
                           "ftp://example.com",
                           "mailto:someone@example.com",
                           "file:///etc/passwd",
                           "example.com",
                           "javascript:alert(1)",
                           "-https://example.com",
                           "https:/example.com"};
  for (const char* text : refused) {
    Result<std::string> r = accepted_web_address(text);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error(), kOnlyHttpUrls);
  }
}

TEST(WebAddress, OpensTheTrimmedAddressAndReportsAStartFailure) {
  shell::headless::HeadlessApp h = shell::headless::make_headless_app();
  ASSERT_TRUE(open_external_url(*h.app, " https://example.com/x ").ok());
  EXPECT_FALSE(open_external_url(*h.app, "ftp://example.com").ok());
  // One entry shows both that the spaces were removed and that the refused ftp address never
  // reached the platform.
  EXPECT_EQ(h.platform->url_twin().opened(), (std::vector<std::string>{"https://example.com/x"}));

  // From here the platform fails to start the open, and its reason comes back behind the prefix
  // "open url: ".
  h.platform->url_twin().fail_with("No such file or directory");
  Status failed = open_external_url(*h.app, "https://example.com");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "open url: No such file or directory");
}

}  // namespace
}  // namespace qm::window
