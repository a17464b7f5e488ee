#pragma once

// A desktop application on the headless twin with a private data folder: the real setup hook,
// the real command table and a real SQLite file, driven the way a page drives it.

#include "db/db_state.h"
#include "lib/command_bridge.h"
#include "lib/desktop_app.h"
#include "shell/builtin_context.h"
#include "shell/embedded_assets.h"
#include "shell/headless/headless_platform.h"
#include "support/clock.h"
#include "support/uuid.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace qm::testing_support {

namespace fs = std::filesystem;
using nlohmann::json;

class DesktopFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vars_ = {{"HOME", (root_ / "home").string()}, {"XDG_DATA_HOME", (root_ / "data").string()}};
    clock_.set(Instant{std::chrono::sys_days{std::chrono::year{2026} / 3 / 10}} + std::chrono::hours(9));
  }
  void TearDown() override {
    h_.app.reset();
    // A test may leave the data folder read-only; the folder could not be removed then.
    std::error_code ignored;
    fs::permissions(root_ / "data", fs::perms::owner_all, ignored);
  }

  // A settings record whose local API takes any free port, so tests running side by side never
  // compete for the default one.
  void seed_free_api_port() {
    Result<Database> db = store_before_start();
    ASSERT_TRUE(db.ok()) << db.error();
    Settings settings;
    settings.ai_api_port = 0;
    settings.ai_api_token = new_uuid_v4_simple();
    ASSERT_TRUE(db->save_settings(settings).ok());
  }

  // The data folder's store, opened to prepare what the next start finds; that start seeds nothing.
  Result<Database> store_before_start() {
    seed_free_api_port_ = false;
    return Database::open(data_dir());
  }

  // Configures, builds and starts the application; the setup hook's outcome.
  Status start() {
    if (seed_free_api_port_) seed_free_api_port();
    h_ = shell::headless::make_headless_app();
    if (before_start_) before_start_(*h_.platform);
    SetupOptions options;
    options.env = [vars = vars_](const char* name) -> std::optional<std::string> {
      auto it = vars.find(name);
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
    options.clock = &clock_;
    options.zone = find_time_zone("UTC");
    options.maintenance_delay = maintenance_delay_;
    configure_desktop_app(*h_.app, table_, options);
    if (Status built = h_.app->build(shell::build_builtin_context(shell::embedded_assets())); !built)
      return built;
    return h_.app->start();
  }

  shell::headless::CallOutcome call(const std::string& command, json args = json::object()) {
    return shell::headless::call_command(*h_.app, "main", command, std::move(args));
  }
  // The result of a call that must succeed.
  json ok(const std::string& command, json args = json::object()) {
    shell::headless::CallOutcome out = call(command, std::move(args));
    EXPECT_TRUE(out.ok) << command << ": " << out.value.dump();
    return out.value;
  }
  // The error text of a call that must fail.
  std::string refusal(const std::string& command, json args = json::object()) {
    shell::headless::CallOutcome out = call(command, std::move(args));
    EXPECT_FALSE(out.ok) << command << " succeeded: " << out.value.dump();
    return out.value.is_string() ? out.value.get<std::string>() : out.value.dump();
  }

  json create_task(const std::string& title, const std::string& date = "2026-03-10") {
    return ok("create_task", {{"input", {{"title", title}, {"scheduledDate", date}}}});
  }

  std::size_t events_named(const std::string& name) const {
    return h_.platform->event_twin().named(name).size();
  }
  void clear_events() { h_.platform->event_twin().clear(); }

  // Leaves the database lock poisoned, as a holder that threw would.
  void poison_db_lock() {
    std::shared_ptr<DbState> db = h_.app->states().get<DbState>();
    ASSERT_NE(db, nullptr);
    try {
      auto guard = db->lock();
      throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
    ASSERT_TRUE(db->is_poisoned());
  }

  fs::path data_dir() const { return root_ / "data" / "com.quillmere.desktop"; }

  qm::testing::TempDir tmp_;
  const fs::path root_ = tmp_.path();
  std::map<std::string, std::string> vars_;
  ManualClock clock_;
  std::chrono::milliseconds maintenance_delay_ = std::chrono::hours(1);
  bool seed_free_api_port_ = true;
  // Sets up the desktop the application meets (another program's key grabs, say) before it starts.
  std::function<void(shell::headless::HeadlessPlatform&)> before_start_;
  shell::CommandTable table_ = build_command_table();
  shell::headless::HeadlessApp h_;
};

}  // namespace qm::testing_support
