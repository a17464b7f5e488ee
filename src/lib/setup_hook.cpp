#include "lib/setup_hook.h"

#include "lib/db_state.h"
#include "lib/main_window_placement.h"
#include "lib/shared_states.h"

namespace qm {
Status setup_hook(shell::App& app, const SetupOptions& options) {
  const std::optional<std::filesystem::path> data_dir = app_data_dir(options.env);
  if (!data_dir) return err("app_data_dir: neither XDG_DATA_HOME nor HOME is set");

  Result<Database> opened = options.clock != nullptr
                                ? Database::open(*data_dir, *options.clock, options.zone != nullptr ? options.zone
                                                                                                    : machine_time_zone())
                                : Database::open(*data_dir);
  if (!opened) return std::move(opened).take_error();

  std::shared_ptr<DbState> db = make_db_state(std::move(opened).value());
  app.manage<DbState>(db);

  (void)show_main_window_as_panel(app);

  app.manage<ScreenMonitorStopState>(std::make_shared<ScreenMonitorStopState>());
  return ok_status();
}

}  // namespace qm
