// The records the popup and the capsule preview read from pages: a record read must read back
// equal from the text written for it. The first byte chooses the record.
#include "fuzz_check.h"
#include "support/json_record.h"
#include "window/payload_records.h"

namespace {

template <class T>
void round_trip(std::string_view text) {
  const auto read = qm::json::read_text<T>(text);
  if (!read) return;
  const auto again = qm::json::read_text<T>(qm::json::write_text(*read));
  fuzz_check(again.ok(), "a record reads from the text written for it");
  fuzz_check(*again == *read, "a record reads back equal");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz_text(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    round_trip<qm::window::ReminderPopupPayload>(text);
  } else {
    round_trip<qm::window::CapsulePreviewPayload>(text);
  }
  return 0;
}
