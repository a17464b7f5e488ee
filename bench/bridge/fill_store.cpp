// Fills a data folder for the page benchmarks before the application starts on it:
//   fill_store <XDG_DATA_HOME> <tasks of today> <pending tasks of past days> <completed tasks of the past
//   year>
// Today is the logical day the application will show (rollover hour 4, the machine's zone).
#include "support/logical_today.h"
#include "task_fill.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  using namespace qm;
  if (argc != 5) {
    std::fprintf(stderr, "usage: fill_store DATA_HOME TODAY_TASKS PAST_PENDING HISTORY\n");
    return 2;
  }
  const std::string today = logical_today_for_hour(4);
  const std::string yesterday = format_date(add_days(*parse_date(today), -1));
  auto db = Database::open(std::filesystem::path(argv[1]) / "com.quillmere.desktop");
  bench::must(db.ok(), "open store");
  Settings settings;
  settings.ai_api_port = 0;  // any free port: other programs may hold the default one
  bench::must(db->save_settings(settings).ok(), "settings");
  bench::fill_tasks(*db, {.count = std::atoi(argv[2]), .last_day = today, .id_prefix = "day"});
  bench::fill_tasks(*db,
                    {.count = std::atoi(argv[3]), .last_day = yesterday, .days = 90, .id_prefix = "past"});
  bench::fill_tasks(*db, {.count = std::atoi(argv[4]),
                          .last_day = yesterday,
                          .days = 365,
                          .status = "completed",
                          .id_prefix = "old"});
  std::printf("%s\n", today.c_str());
  return 0;
}
