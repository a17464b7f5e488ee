// Instants and dates as every entry reads them. An instant read must be written and read back
// the same, and the days counted from it must be real dates.
#include "fuzz_check.h"
#include "support/time.h"

namespace {

void check_instant(std::string_view text) {
  const auto read = qm::parse_rfc3339_with_offset(text);
  const auto plain = qm::parse_rfc3339(text);
  fuzz_check(read.has_value() == plain.has_value(), "both readers accept the same texts");
  if (!read) return;
  fuzz_check(read->instant == *plain, "both readers read the same instant");
  // The offset must survive as well as the instant: a text with +01:00 has to come back with 60
  // minutes, not as the same moment in UTC.
  const auto again = qm::parse_rfc3339_with_offset(qm::format_rfc3339(read->instant, read->offset_minutes));
  fuzz_check(again && again->instant == read->instant && again->offset_minutes == read->offset_minutes,
             "an instant reads back from its text with its offset");
  fuzz_check(qm::parse_rfc3339(qm::format_rfc3339_utc(read->instant)) == read->instant,
             "an instant reads back from its UTC text");
  static const qm::TimeZone berlin = qm::find_time_zone("Europe/Berlin");
  // The two days can differ: 23:30 UTC on 28 March is already 00:30 on 29 March in Berlin.
  for (const qm::Date day : {qm::date_of(read->instant), qm::local_date(read->instant, berlin)}) {
    fuzz_check(day.ok(), "the day of an instant is a date");
    (void)qm::add_days(day, 1);
    (void)qm::add_days(day, -1);
  }
}

void check_date(std::string_view text) {
  const auto read = qm::parse_date(text);
  // This fails both ways: on a refused text without a reason, and on an accepted one for which a
  // reason is given.
  fuzz_check(read.has_value() == qm::describe_date_error(text).empty(), "a date is refused with a reason");
  // Only the written form may be accepted. If the parser took 2026-3-8, the text written back,
  // 2026-03-08, would differ and abort.
  if (read) fuzz_check(qm::format_date(*read) == text, "a date is written as it was read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz_text(data, size);
  check_instant(text);
  check_date(text);
  return 0;
}
