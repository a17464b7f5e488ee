/*
 * Checks the value-or-error type and the coded error it can carry. An error can move from one
 * Result to another type without losing its text, and a coded error has one printed line and one
 * JSON form.
 */
#include "support/result.h"

#include "support/coded_error.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(Result, TellsATextValueFromAnErrorText) {
  // Value and error are both text here, so err() is what marks the second one as a failure.
  Result<std::string> value = std::string("kept");
  Result<std::string> failed = err("read settings: gone");
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(*value, "kept");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "read settings: gone");
  // The error is moved out of the Result into a Status, which carries no value type.
  Status passed_on = std::move(failed).take_error();
  EXPECT_EQ(passed_on.error(), "read settings: gone");
}

TEST(Result, CarriesACodedErrorAsItIs) {
  Result<int, CodedError> failed = CodedError{"NOT_FOUND", "Task not found"};
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), (CodedError{"NOT_FOUND", "Task not found"}));
}

TEST(CodedError, OneTextAndOneEnvelopeForEveryPrinter) {
  const CodedError error{"APP_NOT_RUNNING", "未运行 \"x\""};
  EXPECT_EQ(format_coded_error(error), "[APP_NOT_RUNNING] 未运行 \"x\"");
  EXPECT_EQ(error_envelope(error).dump(),
            R"({"error":{"code":"APP_NOT_RUNNING","message":"未运行 \"x\""},"ok":false})");
}

}  // namespace
}  // namespace qm
