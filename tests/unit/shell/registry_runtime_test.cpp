#include "shell/async_runtime.h"
#include "shell/state_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace qm::shell {
namespace {

struct ClickThroughState {
  std::mutex mutex;
  bool value = false;
};
struct CapsuleLayoutState {
  double value = 0.0;
};

TEST(StateRegistry, ASecondRegistrationKeepsTheFirst) {
  StateRegistry r;
  EXPECT_EQ(r.get<ClickThroughState>(), nullptr);
  auto first = std::make_shared<ClickThroughState>();
  first->value = true;
  EXPECT_TRUE(r.manage(first));
  EXPECT_FALSE(r.manage(std::make_shared<ClickThroughState>()));
  const std::shared_ptr<ClickThroughState> kept = r.get<ClickThroughState>();
  ASSERT_EQ(kept, first);
  EXPECT_TRUE(first->value);
  // Types are told apart, not values.
  EXPECT_TRUE(r.emplace<CapsuleLayoutState>(CapsuleLayoutState{2.5}));
  const std::shared_ptr<CapsuleLayoutState> layout = r.get<CapsuleLayoutState>();
  ASSERT_NE(layout, nullptr);
  EXPECT_DOUBLE_EQ(layout->value, 2.5);
  EXPECT_TRUE(r.has<ClickThroughState>());
}

TEST(AsyncRuntime, BlockingJobResultsAndFailures) {
  AsyncRuntime rt(2, 2);
  Result<int> ok = rt.run_blocking([] { return 7; });
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, 7);

  Result<int> thrown = rt.run_blocking([]() -> int { throw std::runtime_error("disk gone"); });
  ASSERT_FALSE(thrown);
  EXPECT_EQ(thrown.error(), "job ended without a result: disk gone");

  Result<int> odd = rt.run_blocking([]() -> int { throw 42; });
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.error(), "job ended without a result: unknown exception");

  // The pool survives a throwing job.
  Result<std::string> after = rt.run_blocking([] { return std::string("still here"); });
  ASSERT_TRUE(after);
  EXPECT_EQ(*after, "still here");
}

TEST(AsyncRuntime, BlockingJobsDoNotStarveTheWorkers) {
  // Two workers both wait on blocking jobs, and a third task still runs.
  AsyncRuntime rt(2, 4);
  std::atomic<int> waiting{0};
  std::atomic<bool> release{false};
  std::atomic<int> finished{0};
  for (int i = 0; i < 2; ++i) {
    rt.spawn([&] {
      Result<int> r = rt.run_blocking([&] {
        ++waiting;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
      });
      if (r) ++finished;
    });
  }
  while (waiting < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Result<int> third = rt.run_blocking([] { return 3; });
  EXPECT_TRUE(third);
  release = true;
  while (finished < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(AsyncRuntime, AThrowingTaskDoesNotKillTheWorker) {
  AsyncRuntime rt(1, 1);
  std::atomic<bool> ran{false};
  rt.spawn([] { throw std::runtime_error("task failed"); });
  rt.spawn([&] { ran = true; });
  for (int i = 0; i < 1000 && !ran; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(ran);
}

// What the runtime runs may use the application: it is all done when the runtime is gone, and
// a long pause (a monitor's tick, a delayed job) does not hold the end up.
TEST(AsyncRuntime, ItsEndCutsPausesShortAndWaitsForEveryTaskItRan) {
  std::atomic<int> done{0};
  std::atomic<int> cut_short{0};
  std::atomic<bool> started{false};
  {
    AsyncRuntime rt(1, 1);
    const auto pause_an_hour = [&] {
      started = true;
      if (!rt.pause_for(std::chrono::hours(1))) ++cut_short;
      ++done;
    };
    ASSERT_TRUE(rt.start_long_task(pause_an_hour));
    ASSERT_TRUE(rt.spawn_blocking(pause_an_hour));
    ASSERT_TRUE(rt.spawn(pause_an_hour));
    ASSERT_TRUE(rt.start_long_task([&] {
      if (!rt.pause_until([] { return false; })) ++cut_short;
      ++done;
    }));
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(done, 4);
  EXPECT_EQ(cut_short, 4);
}

TEST(AsyncRuntime, APauseRunsItsTimeWhileTheRuntimeLasts) {
  AsyncRuntime rt(1, 1);
  EXPECT_TRUE(rt.pause_for(std::chrono::milliseconds(1)));
}

// A pause without a deadline ends when its condition is made true and the pauses are woken,
// however the two race with the pause going to sleep.
TEST(AsyncRuntime, APauseUntilWokenEndsOnItsCondition) {
  AsyncRuntime rt(1, 1);
  for (int round = 0; round < 200; ++round) {
    std::atomic<bool> woken{false};
    std::thread waker([&] {
      woken = true;
      rt.wake_pauses();
    });
    EXPECT_TRUE(rt.pause_until([&] { return woken.load(); }));
    waker.join();
  }
}

}  // namespace
}  // namespace qm::shell
