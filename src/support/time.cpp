#include "support/time.h"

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

}  // namespace

std::string format_rfc3339(Instant t, int offset_minutes) {
  Instant local = t + std::chrono::minutes{offset_minutes};
  auto day = date::floor<date::days>(local);
  Date ymd{day};
  auto in_day = local - day;
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(in_day);
  long long nanos = (in_day - secs).count();
  long long s = secs.count();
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
  std::size_t pos = 0;
  auto d = read_date(text, pos);
  if (!d) return std::nullopt;
  if (pos >= text.size() || (text[pos] != 'T' && text[pos] != 't')) return std::nullopt;
  ++pos;
  auto hh = digits(text, pos, 2);
  if (!hh || !expect(text, pos, ':')) return std::nullopt;
  auto mm = digits(text, pos, 2);
  if (!mm || !expect(text, pos, ':')) return std::nullopt;
  auto ss = digits(text, pos, 2);
  // A leap second (60) is accepted and folded into the next second.
  if (!ss || *hh > 23 || *mm > 59 || *ss > 60) return std::nullopt;
  long long nanos = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    std::size_t start = pos;
    int scale = 0;
    while (pos < text.size() && is_digit(text[pos])) {
      if (scale < 9) {
        nanos = nanos * 10 + (text[pos] - '0');
        ++scale;
      }
      ++pos;
    }
    if (pos == start) return std::nullopt;
    for (; scale < 9; ++scale) nanos *= 10;
  }
  if (pos >= text.size()) return std::nullopt;
  int offset_min = 0;
  if (text[pos] == 'Z' || text[pos] == 'z') {
    ++pos;
  } else if (text[pos] == '+' || text[pos] == '-') {
    int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    auto oh = digits(text, pos, 2);
    if (!oh || !expect(text, pos, ':')) return std::nullopt;
    auto om = digits(text, pos, 2);
    if (!om || *oh > 23 || *om > 59) return std::nullopt;
    offset_min = sign * (*oh * 60 + *om);
  } else {
    return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  Instant t = date::sys_days{*d} + std::chrono::hours{*hh} + std::chrono::minutes{*mm} +
              std::chrono::seconds{*ss} + std::chrono::nanoseconds{nanos} - std::chrono::minutes{offset_min};
  return OffsetInstant{t, offset_min};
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

LocalTime to_local(Instant t, TimeZone zone) { return zone->to_local(t); }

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

LocalTime local_at(Date d, int hour, int minute, int second) {
  return LocalTime{date::local_days{d} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
                   std::chrono::seconds{second}};
}

}  // namespace qm
