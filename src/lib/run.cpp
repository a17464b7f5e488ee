#include "lib/run.h"

#include "lib/big_stack_thread.h"
#include "lib/command_bridge.h"
#include "lib/desktop_app.h"
#include "lib/single_instance.h"
#include "shell/builtin_context.h"
#include "shell/embedded_assets.h"
#include "shell/gtk/gtk_platform.h"
#include "support/data_dir.h"

#include <cstdio>
#include <exception>
#include <optional>

namespace qm {
namespace {

// The status a failure while loading the context ends the process with.
constexpr int kContextLoadFailed = 101;

void building_failed(const std::string& why) {
  std::fprintf(stderr, "error while building Quillmere: %s\n", why.c_str());
}

// The built-in configuration and pages, with the main window kept out of the taskbar: on Linux
// that is what an accessory application (no Dock icon) amounts to.
shell::Context desktop_context() {
  shell::Context context = shell::build_builtin_context(shell::embedded_assets());
  for (shell::WindowConfig& window : context.windows) {
    if (window.label == "main") window.skip_taskbar = true;
  }
  return context;
}

}  // namespace

int run() {
  // A second start hands over to the first and ends before it opens anything.
  std::optional<InstanceLock> instance;
  if (std::optional<std::filesystem::path> data_dir = app_data_dir(process_env())) {
    Result<InstanceClaim> claim = claim_instance(*data_dir);
    if (claim && !claim->lock.held()) {
      if (claim->running) (void)ask_first_instance_to_raise(*claim->running);
      return 0;
    }
    if (claim) instance.emplace(std::move(claim->lock));
  }
  Result<std::unique_ptr<shell::Platform>> platform = shell::gtk::make_gtk_platform();
  if (!platform) {
    building_failed(platform.error());
    return 1;
  }
  // Declared before the app: the command handler refers to it until the app is gone.
  const shell::CommandTable commands = build_command_table();
  shell::App app(std::move(platform).value());
  configure_desktop_app(app, commands);

  std::optional<shell::Context> context;
  std::string load_failure;
  Status loaded = run_on_own_stack([&] {
    try {
      context = desktop_context();
    } catch (const std::exception& e) {
      load_failure = e.what();
    }
  });
  if (!loaded) {
    std::fprintf(stderr, "quillmere: %s\n", loaded.error().c_str());
    return 1;
  }
  if (!context) {
    std::fprintf(stderr, "quillmere: loading the pages failed: %s\n", load_failure.c_str());
    return kContextLoadFailed;
  }
  if (Status built = app.build(std::move(*context)); !built) {
    building_failed(built.error());
    return 1;
  }
  return app.run(on_run_event);
}

}  // namespace qm
