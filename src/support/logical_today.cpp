#include "support/logical_today.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace qm {
namespace {

LocalDateHour local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return LocalDateHour{parts.tm_year + 1900, static_cast<unsigned>(parts.tm_mon + 1),
                       static_cast<unsigned>(parts.tm_mday), parts.tm_hour};
}

}  // namespace

std::string logical_date_at(const LocalDateHour& local, std::int64_t rollover_hour) {
  using namespace std::chrono;
  const std::int64_t hour = std::clamp<std::int64_t>(rollover_hour, 0, 23);
  sys_days date{year{local.year} / month{local.month} / day{local.day}};
  if (local.hour < hour) date -= days{1};
  const year_month_day ymd{date};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

std::string logical_today_for_hour(std::int64_t rollover_hour) {
  return logical_date_at(local_now(), rollover_hour);
}

}  // namespace qm
