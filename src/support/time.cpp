#include "support/time.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace qm {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly n digits at text[pos]; advances pos.
std::optional<int> digits(std::string_view text, std::size_t& pos, std::size_t n) {
  if (pos + n > text.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[pos + i];
    if (!is_digit(c)) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  pos += n;
  return v;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

std::optional<Date> read_date(std::string_view text, std::size_t& pos) {
  auto y = digits(text, pos, 4);
  if (!y || !expect(text, pos, '-')) return std::nullopt;
  auto m = digits(text, pos, 2);
  if (!m || !expect(text, pos, '-')) return std::nullopt;
  auto d = digits(text, pos, 2);
  if (!d) return std::nullopt;
  Date date{date::year{*y}, date::month{static_cast<unsigned>(*m)}, date::day{static_cast<unsigned>(*d)}};
  if (!date.ok()) return std::nullopt;
  return date;
}

// Appends value (not negative) in exactly `width` digits, zeros in front; value < 10^width.
void append_digits(std::string& out, long long value, int width) {
  char digits_text[20];
  for (int i = width - 1; i >= 0; --i) {
    digits_text[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits_text, static_cast<std::size_t>(width));
}

struct SplitInstant {
  date::sys_seconds seconds;
  long long nanos;  // 0 to 999,999,999
};

// Whole seconds and the fraction, without a nanosecond count that could leave the range.
SplitInstant split_seconds(Instant t) {
  long long count = t.time_since_epoch().count();
  long long seconds = count / 1'000'000'000LL;
  long long nanos = count % 1'000'000'000LL;
  if (nanos < 0) {
    nanos += 1'000'000'000LL;
    --seconds;
  }
  return {date::sys_seconds{std::chrono::seconds{seconds}}, nanos};
}

struct Rfc3339Fields {
  Date date;
  int hour = 0, minute = 0, second = 0;
  long long nanos = 0;
  int offset_minutes = 0;
};

// The parts of an RFC 3339 text, checked for form only: the moment may lie outside an Instant.
std::optional<Rfc3339Fields> read_rfc3339_fields(std::string_view text) {
  Rfc3339Fields out;
  std::size_t pos = 0;
  auto d = read_date(text, pos);
  if (!d) return std::nullopt;
  out.date = *d;
  if (pos >= text.size() || (text[pos] != 'T' && text[pos] != 't')) return std::nullopt;
  ++pos;
  auto hh = digits(text, pos, 2);
  if (!hh || !expect(text, pos, ':')) return std::nullopt;
  auto mm = digits(text, pos, 2);
  if (!mm || !expect(text, pos, ':')) return std::nullopt;
  auto ss = digits(text, pos, 2);
  // A leap second (60) is accepted and folded into the next second.
  if (!ss || *hh > 23 || *mm > 59 || *ss > 60) return std::nullopt;
  out.hour = *hh;
  out.minute = *mm;
  out.second = *ss;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    std::size_t start = pos;
    int scale = 0;
    while (pos < text.size() && is_digit(text[pos])) {
      if (scale < 9) {
        out.nanos = out.nanos * 10 + (text[pos] - '0');
        ++scale;
      }
      ++pos;
    }
    if (pos == start) return std::nullopt;
    for (; scale < 9; ++scale) out.nanos *= 10;
  }
  if (pos >= text.size()) return std::nullopt;
  if (text[pos] == 'Z' || text[pos] == 'z') {
    ++pos;
  } else if (text[pos] == '+' || text[pos] == '-') {
    int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    auto oh = digits(text, pos, 2);
    if (!oh || !expect(text, pos, ':')) return std::nullopt;
    auto om = digits(text, pos, 2);
    if (!om || *oh > 23 || *om > 59) return std::nullopt;
    out.offset_minutes = sign * (*oh * 60 + *om);
  } else {
    return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  return out;
}

}  // namespace

std::string format_rfc3339(Instant t, int offset_minutes) {
  // In whole seconds plus a fraction: near the ends of the nanosecond range the local reading
  // of an instant does not fit a nanosecond count.
  auto [whole, nanos] = split_seconds(t);
  date::sys_seconds local = whole + std::chrono::minutes{offset_minutes};
  auto day = date::floor<date::days>(local);
  Date ymd{day};
  long long s = (local - day).count();
  int year = static_cast<int>(ymd.year());
  // Written digit by digit: a batch formats one instant per task, and printf cost more than the
  // rest of it.
  std::string out;
  out.reserve(35);
  if (year >= 0 && year <= 9999) {
    append_digits(out, year, 4);
  } else {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", year);
    out.append(buf);
  }
  out.push_back('-');
  append_digits(out, static_cast<unsigned>(ymd.month()), 2);
  out.push_back('-');
  append_digits(out, static_cast<unsigned>(ymd.day()), 2);
  out.push_back('T');
  append_digits(out, s / 3600, 2);
  out.push_back(':');
  append_digits(out, (s / 60) % 60, 2);
  out.push_back(':');
  append_digits(out, s % 60, 2);
  if (nanos != 0) {
    // As many groups of three digits as the value needs.
    int width = 9;
    while (width > 3 && nanos % 1000 == 0) {
      nanos /= 1000;
      width -= 3;
    }
    out.push_back('.');
    append_digits(out, nanos, width);
  }
  int magnitude = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  out.push_back(offset_minutes < 0 ? '-' : '+');
  append_digits(out, magnitude / 60, 2);
  out.push_back(':');
  append_digits(out, magnitude % 60, 2);
  return out;
}

std::string format_rfc3339_utc(Instant t) { return format_rfc3339(t, 0); }

std::optional<Instant> parse_rfc3339(std::string_view text) {
  auto parsed = parse_rfc3339_with_offset(text);
  if (!parsed) return std::nullopt;
  return parsed->instant;
}

std::optional<OffsetInstant> parse_rfc3339_with_offset(std::string_view text) {
  auto fields = read_rfc3339_fields(text);
  if (!fields) return std::nullopt;
  // Counted in seconds first: a year such as 9999 is far beyond a nanosecond count.
  date::sys_seconds whole = date::sys_days{fields->date} + std::chrono::hours{fields->hour} +
                            std::chrono::minutes{fields->minute} + std::chrono::seconds{fields->second} -
                            std::chrono::minutes{fields->offset_minutes};
  long long nanos = 0;
  if (__builtin_mul_overflow(static_cast<long long>(whole.time_since_epoch().count()), 1'000'000'000LL,
                             &nanos) ||
      __builtin_add_overflow(nanos, fields->nanos, &nanos)) {
    return std::nullopt;
  }
  return OffsetInstant{Instant{std::chrono::nanoseconds{nanos}}, fields->offset_minutes};
}

bool has_rfc3339_form(std::string_view text) { return read_rfc3339_fields(text).has_value(); }

bool is_accepted_instant(Instant t) {
  static const Instant first = date::sys_days{date::year{kFirstAcceptedYear} / 1 / 1};
  static const Instant after_last = date::sys_days{date::year{kLastAcceptedYear + 1} / 1 / 1};
  return t >= first && t < after_last;
}

bool is_accepted_instant_text(std::string_view text) {
  auto t = parse_rfc3339(text);
  return t && is_accepted_instant(*t);
}

std::optional<Instant> add_checked(Instant t, std::chrono::nanoseconds d) {
  long long sum = 0;
  if (__builtin_add_overflow(t.time_since_epoch().count(), d.count(), &sum)) return std::nullopt;
  return Instant{std::chrono::nanoseconds{sum}};
}

std::int64_t whole_seconds_between(Instant from, Instant to) {
  long long nanos = 0;
  if (!__builtin_sub_overflow(to.time_since_epoch().count(), from.time_since_epoch().count(), &nanos))
    return nanos / 1'000'000'000LL;
  // More than 292 years apart: whole seconds of each, then the fractions.
  auto [from_s, from_ns] = split_seconds(from);
  auto [to_s, to_ns] = split_seconds(to);
  std::int64_t seconds = (to_s - from_s).count();
  if (seconds > 0 && to_ns < from_ns) --seconds;
  if (seconds < 0 && to_ns > from_ns) ++seconds;
  return seconds;
}

std::string format_date(Date d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return buf;
}

std::optional<Date> parse_date(std::string_view text) {
  std::size_t pos = 0;
  auto d = read_date(text, pos);
  if (!d || pos != text.size()) return std::nullopt;
  return d;
}

std::string describe_date_error(std::string_view text) {
  // Walks the pattern "dddd-dd-dd" the way a format parser would.
  constexpr std::string_view kPattern = "dddd-dd-dd";
  for (std::size_t i = 0; i < kPattern.size(); ++i) {
    if (i >= text.size()) return "premature end of input";
    bool fits = kPattern[i] == 'd' ? is_digit(text[i]) : text[i] == kPattern[i];
    if (!fits) return "input contains invalid characters";
  }
  if (!parse_date(text.substr(0, kPattern.size()))) return "input is out of range";
  if (text.size() > kPattern.size()) return "trailing input";
  return "";
}

Date add_days(Date d, int days) { return Date{date::sys_days{d} + date::days{days}}; }

Date date_of(Instant t) { return Date{date::floor<date::days>(t)}; }

TimeZone find_time_zone(std::string_view name) {
  try {
    return date::locate_zone(name);
  } catch (const std::exception&) {
    return nullptr;
  }
}

TimeZone machine_time_zone() {
  // Read each time, so a changed TZ is followed like the C library does after tzset().
  if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
    std::string_view name(tz);
    if (name.front() == ':') name.remove_prefix(1);
    if (auto found = find_time_zone(name)) return found;
  }
  try {
    return date::current_zone();
  } catch (const std::exception&) {
    return find_time_zone("UTC");
  }
}

LocalTime to_local(Instant t, TimeZone zone) {
  // The local reading of an instant within a day of the range's ends would not fit: such an
  // instant is read as the nearest one a day inside.
  static const Instant earliest = Instant::min() + date::days{1};
  static const Instant latest = Instant::max() - date::days{1};
  return zone->to_local(std::clamp(t, earliest, latest));
}

Date local_date(Instant t, TimeZone zone) { return Date{date::floor<date::days>(to_local(t, zone))}; }

std::optional<Instant> from_local(LocalTime local, TimeZone zone) {
  auto info = zone->get_info(date::floor<std::chrono::seconds>(local));
  switch (info.result) {
    case date::local_info::unique:
      return Instant{local.time_since_epoch() - info.first.offset};
    case date::local_info::ambiguous:
      return Instant{local.time_since_epoch() - info.first.offset};
    default:
      return std::nullopt;
  }
}

Instant from_local_or_after_gap(LocalTime local, TimeZone zone) {
  if (auto found = from_local(local, zone)) return *found;
  auto info = zone->get_info(date::floor<std::chrono::seconds>(local));
  return Instant{info.second.begin};
}

bool has_local_times(Date d) {
  static const date::sys_days first = date::floor<date::days>(Instant::min()) + date::days{2};
  static const date::sys_days last = date::floor<date::days>(Instant::max()) - date::days{2};
  const date::sys_days day{d};
  return day >= first && day <= last;
}

LocalTime local_at(Date d, int hour, int minute, int second) {
  return LocalTime{date::local_days{d} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
                   std::chrono::seconds{second}};
}

}  // namespace qm
