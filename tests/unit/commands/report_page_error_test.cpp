/*
 * Checks how errors reported by a page reach standard error: first the formatting of the log line
 * alone, then the command that writes it, with std::cerr redirected into a string.
 */
#include "commands/app/report_page_error.h"

#include "tests/support/desktop_fixture.h"

#include <iostream>
#include <sstream>

namespace qm::testing_support {
namespace {

// Standard error written while the object lives.
class CapturedStderr {
 public:
  // text_ is declared before old_, so its buffer exists when std::cerr is pointed at it.
  CapturedStderr() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
  // Puts the old buffer back before text_ is destroyed; std::cerr would otherwise keep a dangling
  // buffer.
  ~CapturedStderr() { std::cerr.rdbuf(old_); }
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

TEST(PageErrorLogLine, KeepsOneReportOnOneLine) {
  struct Case {
    std::string_view message;
    std::string_view logged;
  };
  // Control characters become visible escapes, so a report cannot start a second line. Backslashes
  // are doubled to tell a written \n from an escaped one, and UTF-8 text passes unchanged.
  const Case cases[] = {
      {"TypeError: Illegal invocation", "TypeError: Illegal invocation"},
      {"Error: x\n    at f (app://localhost/a.js:1:2)", "Error: x\\n    at f (app://localhost/a.js:1:2)"},
      {"a\r\nquillmere: forged", "a\\r\\nquillmere: forged"},
      {"tab\there, bell\x07, back\\slash", "tab\\there, bell\\x07, back\\\\slash"},
      {"中文 ✓", "中文 ✓"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(commands::page_error_log_line("main", "header", c.message),
              "quillmere: page error in main (header): " + std::string(c.logged));
  }
}

class ReportPageError : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    ASSERT_TRUE(start().ok());
  }
};

TEST_F(ReportPageError, WritesTheWindowAndThePageTextToStandardError) {
  CapturedStderr err;
  EXPECT_EQ(ok("report_page_error", {{"where", "panel"}, {"message", "ReferenceError: Lock\nat x"}}),
            nullptr);
  EXPECT_EQ(err.text(), "quillmere: page error in main (panel): ReferenceError: Lock\\nat x\n");
}

TEST_F(ReportPageError, RefusesAReportWithoutItsText) {
  CapturedStderr err;
  // A refused report must write nothing.
  EXPECT_FALSE(refusal("report_page_error", {{"where", "panel"}}).empty());
  EXPECT_EQ(err.text(), "");
}

}  // namespace
}  // namespace qm::testing_support
