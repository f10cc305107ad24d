// Background timers: counted on the timer thread, delivered on the main thread in elapse order,
// never delivered once cleared, refused with an error when they cannot run.
#include "game/core/zuvTool.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/core/zuvToolSystem.hpp"
#include "game/register.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Each test gets its own engine, so timers from one test do not reach the next.
class Timers : public ::testing::Test {
protected:
    // Installs zuvToolSystem among others; without it SetTimeout and SetInterval return null.
    void SetUp() override { InstallGameSystems(engine); }

    // Runs frames, as the main loop would, until `done` or the limit.
    bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3s) {
        // Measured on the steady clock, so a change of the system time cannot shorten or stretch
        // the limit.
        const auto end = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the first frame, so one that already holds returns true
        // without running any.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine.Frame(0.016f);
            // Leaves real time for the timer thread. The timers follow real time, not the 0.016
            // handed to Frame.
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    sky::Engine engine;
    const std::thread::id mainThread = std::this_thread::get_id();
};

} // namespace

TEST_F(Timers, TimeoutsFireOnceOnTheMainThreadInTheOrderTheyElapse) {
    std::vector<int> order;
    bool allOnMain = true;
    // Builds an action that records its own interval. `ms` is captured by copy because the action
    // is run after this call has returned; the rest refers to locals of the test.
    auto note = [&](int ms) {
        return [&, ms] {
            order.push_back(ms);
            allOnMain &= std::this_thread::get_id() == mainThread;
        };
    };
    // Started as 90, 10, 50, so delivery in order of creation would be told apart from the
    // expected 10, 50, 90.
    auto late = zuvTool::SetTimeout(90, note(90));
    auto early = zuvTool::SetTimeout(10, note(10));
    auto middle = zuvTool::SetTimeout(50, note(50));
    ASSERT_TRUE(late && early && middle);
    EXPECT_TRUE(late->Enabled());
    ASSERT_TRUE(FramesUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{10, 50, 90}));
    EXPECT_TRUE(allOnMain);
    EXPECT_FALSE(late->Enabled()); // switched off once it elapsed
    // Once means once.
    std::this_thread::sleep_for(120ms);
    engine.Frame(0.016f);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(Timers, AnElapseWaitsForTheNextFrame) {
    int calls = 0;
    auto timer = zuvTool::SetTimeout(5, [&] { ++calls; });
    std::this_thread::sleep_for(80ms); // long elapsed, but no frame has run
    EXPECT_EQ(calls, 0);
    // Enabled turns false at the elapse, not at the delivery: the action has not run yet.
    EXPECT_FALSE(timer->Enabled());
    engine.Frame(0.016f);
    EXPECT_EQ(calls, 1);
}

TEST_F(Timers, AClearedTimerNeverFiresEvenWhenItHadAlreadyElapsed) {
    int calls = 0;
    // Cleared well within its 40 ms, so this one covers clearing before the elapse.
    auto pending = zuvTool::SetTimeout(40, [&] { ++calls; });
    zuvTool::ClearTimer(pending);

    // Elapsed on the timer thread and handed over, but cleared before the main thread got to it.
    auto elapsed = zuvTool::SetTimeout(5, [&] { ++calls; });
    std::this_thread::sleep_for(60ms);
    zuvTool::ClearTimer(elapsed);
    zuvTool::ClearTimer(elapsed); // twice is harmless
    zuvTool::ClearTimer(nullptr);

    // Runs for another 80 ms, by which time the 40 ms of `pending` are long past. Waiting for it
    // proves the timer thread kept working meanwhile.
    auto witness = zuvTool::SetTimeout(80, [] {});
    ASSERT_TRUE(FramesUntil([&] { return !witness->Enabled(); }));
    // One more frame, so that anything still waiting for delivery would be delivered and counted.
    engine.Frame(0.016f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(pending->Closed());
    // Neither the cleared timers nor the elapsed witness are still being counted.
    EXPECT_EQ(engine.GetSystem<zuvToolSystem>()->CountingTimers(), 0u);
}

TEST_F(Timers, AnIntervalRepeatsWithCountedElapsesUntilItClearsItself) {
    std::vector<std::uint64_t> counts;
    // Declared before the call and captured by reference, because the action needs a handle that
    // SetInterval has yet to return. Actions wait for a frame, so the handle is assigned before
    // the first one runs.
    std::shared_ptr<zuvTimer> timer;
    timer = zuvTool::SetInterval(8, [&](const zuvTimer::Elapsed& e) {
        counts.push_back(e.Count);
        // The time belongs to the elapse, which comes before the delivery, so it cannot lie after
        // now.
        EXPECT_LE(e.SignalTime, std::chrono::system_clock::now());
        // Count starts at 1, so this is the fourth delivery. In the 60 ms slept afterwards an 8 ms
        // interval would elapse about seven more times, and none of that may be added to the list.
        if (e.Count == 4) zuvTool::ClearTimer(timer); // from inside its own action
    });
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->AutoReset());
    ASSERT_TRUE(FramesUntil([&] { return counts.size() >= 4; }));
    std::this_thread::sleep_for(60ms);
    engine.Frame(0.016f);
    EXPECT_EQ(counts, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_FALSE(timer->Enabled());
}

TEST_F(Timers, TimersKeepRunningWhileGameTimeIsStopped) {
    // The time scale is static and would carry over into later tests. The check below is an
    // EXPECT, which goes on after a failure and so reaches the line that sets it back.
    sky::Time::SetTimeScale(0);
    int calls = 0;
    // The returned handle is dropped at once, and the timer still has to fire.
    zuvTool::SetTimeout(10, [&] { ++calls; });
    EXPECT_TRUE(FramesUntil([&] { return calls == 1; }));
    sky::Time::SetTimeScale(1);
}

TEST_F(Timers, AThrowingActionIsLoggedAndTheOthersStillRun) {
    sky::Log::SetEcho(false);
    const auto errors = sky::Log::Count(sky::LogLevel::Error);
    bool second = false;
    // Elapses first, so the throw comes ahead of the second action and would keep it from running
    // if it were not caught in between.
    zuvTool::SetTimeout(5, [] { throw std::runtime_error("boom"); });
    zuvTool::SetTimeout(6, [&] { second = true; });
    EXPECT_TRUE(FramesUntil([&] { return second; }));
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), errors + 1);
    // The newest log entry has to carry the text of the exception.
    EXPECT_NE(sky::Log::Last(5).back().text.find("boom"), std::string::npos);
    sky::Log::SetEcho(true);
}

TEST_F(Timers, BadIntervalsAreRefusedWithAnError) {
    sky::Log::SetEcho(false);
    // NaN has a place of its own here because every ordered comparison with it is false, so a
    // plain "<= 0" test lets it pass. 3e9 is finite and positive and covers an upper limit.
    for (double interval : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity(), 3e9}) {
        SCOPED_TRACE(interval);
        const auto errors = sky::Log::Count(sky::LogLevel::Error);
        EXPECT_EQ(zuvTool::SetTimeout(interval, [] {}), nullptr);
        EXPECT_EQ(zuvTool::SetInterval(interval, [](const zuvTimer::Elapsed&) {}), nullptr);
        // Two per interval: one from SetTimeout and one from SetInterval.
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), errors + 2);
        EXPECT_NE(sky::Log::Last(1).back().text.find("interval"), std::string::npos);
    }
    sky::Log::SetEcho(true);
}

TEST(TimersWithoutTheSystem, AreRefusedWithAnError) {
    sky::Engine engine; // no InstallGameSystems
    sky::Log::SetEcho(false);
    const auto errors = sky::Log::Count(sky::LogLevel::Error);
    EXPECT_EQ(zuvTool::SetTimeout(10, [] {}), nullptr);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), errors + 1);
    // The message names the missing system, which tells this refusal from one over the interval.
    EXPECT_NE(sky::Log::Last(1).back().text.find("zuvToolSystem"), std::string::npos);
    sky::Log::SetEcho(true);
}

TEST(TimersWithoutTheSystem, AnEngineGoingAwayWithTimersRunningStopsTheThread) {
    // Declared outside the block, as is the handle, so both outlive the engine and its timers.
    int calls = 0;
    std::shared_ptr<zuvTimer> survivor;
    {
        sky::Engine engine;
        InstallGameSystems(engine);
        survivor = zuvTool::SetInterval(1, [&](const zuvTimer::Elapsed&) { ++calls; });
        zuvTool::SetTimeout(1, [&] { ++calls; });
        // No frame runs here, so the elapses of the 1 ms timers pile up undelivered until the
        // engine is destroyed at the end of the block.
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(calls, 0); // elapses not yet delivered are dropped with the system
    zuvTool::ClearTimer(survivor); // a handle that outlived its system is still safe to clear
    EXPECT_TRUE(survivor->Closed());
}
