/*
 * Puts each test in front of its own API server on a loopback port, so requests travel over real
 * sockets. SetUp opens the database, wraps it in the shared lock and starts the server; the
 * request helpers then send one request each with the fixture's token and return the whole reply
 * or a part of it. What the server's callbacks report gathers in one locked list, which
 * take_events empties.
 */
#pragma once

// A running API server on a real database in a temporary folder, with recording callbacks.

#include "api_server/api_server_state.h"
#include "tests/support/loopback_client.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace qm::api::testing {

inline constexpr const char* kFixtureToken = "0123456789abcdef0123456789abcdef";

class ApiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Database::open(dir_);
    ASSERT_TRUE(opened.ok()) << opened.error();
    db_ = std::make_shared<PoisonableMutex<Database>>(std::move(opened.value()), "db lock poisoned");
    api_ = std::make_unique<ApiServerState>(dir_, db_, [this] { record("tasks-updated"); });
    api_->set_activity_handler([this](const json::Text& item) { record("ai-activity " + item.value); });
    api_->set_attention_handler(
        [this](const json::Text& pulse) { record("focus-attention-pulse " + pulse.value); });
    Settings settings;
    // With port 0 the kernel picks a free port, so tests running side by side do not collide; the
    // number is known only after sync succeeds.
    settings.ai_api_port = 0;
    settings.ai_api_token = kFixtureToken;
    ASSERT_TRUE(api_->sync(settings).ok());
    port_ = *api_->status().port;
  }
  void TearDown() override {
    // The server must go here, not with the members: events_ and its mutex are declared after
    // api_, so they would be destroyed before it while its callbacks still point at them.
    api_.reset();
    db_.reset();
  }

  RawReply call(const std::string& method, const std::string& target, const std::string& body = "") {
    return send_raw(port_, http_request(method, target, kFixtureToken, body));
  }
  // The "data" of a successful answer; fails the test on any other answer.
  Json data_of(const std::string& method, const std::string& target, const std::string& body = "",
               int status = 200) {
    RawReply reply = call(method, target, body);
    EXPECT_EQ(reply.status, status) << method << " " << target << " " << reply.body;
    return reply.json()["data"];
  }
  std::string error_of(const std::string& method, const std::string& target, const std::string& body = "") {
    RawReply reply = call(method, target, body);
    Json json = reply.json();
    return std::to_string(reply.status) + " " + json["error"]["code"].get<std::string>() + " " +
           json["error"]["message"].get<std::string>();
  }

  void record(std::string event) {
    std::lock_guard lock(events_mutex_);
    events_.push_back(std::move(event));
  }
  std::vector<std::string> take_events() {
    std::lock_guard lock(events_mutex_);
    return std::exchange(events_, {});
  }

  qm::testing::TempDir tmp_;
  // Built from tmp_, so it must stay declared after it.
  const std::filesystem::path dir_ = tmp_.path() / "data";
  SharedDb db_;
  std::unique_ptr<ApiServerState> api_;
  std::uint16_t port_ = 0;
  std::mutex events_mutex_;
  std::vector<std::string> events_;
};

}  // namespace qm::api::testing
