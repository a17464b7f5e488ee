// The strict reader: skipping a value must fail exactly where and as reading it does, and a
// value read must read back the same from the text written for it.
#include "support/json_reader.h"

#include "fuzz_check.h"

#include <nlohmann/json.hpp>

namespace {

constexpr int kDepth = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz_text(data, size);
  qm::json::JsonCursor reading(text);
  nlohmann::json value;
  const bool read = reading.read_generic(value, kDepth) && reading.expect_end();
  qm::json::JsonCursor skipping(text);
  const bool skipped = skipping.skip_value(kDepth) && skipping.expect_end();

  fuzz_check(read == skipped, "skip_value accepts what read_generic accepts");
  if (!read) {
    fuzz_check(reading.failure().text == skipping.failure().text,
               "skip_value fails with read_generic's text");
    fuzz_check(reading.failure().offset == skipping.failure().offset,
               "skip_value fails where read_generic does");
    (void)qm::json::position_suffix(text, reading.failure().offset);
    return 0;
  }
  const std::string written = value.dump();
  qm::json::GenericReadError error;
  const auto again = qm::json::parse_generic(written, kDepth, &error);
  fuzz_check(again.has_value(), "the reader reads what was written for a value it read");
  fuzz_check(*again == value, "a value reads back equal");
  return 0;
}
