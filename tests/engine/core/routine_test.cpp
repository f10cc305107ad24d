// Routines: every kind of wait, time scale 0, and the owner going away under a running routine.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

using namespace sky;

namespace {
// Host exists only to own routines; its log records how far each one got, and the tests compare
// that text to check order and timing. The routines take Host by pointer, so they may touch it
// only while the component is alive.
struct Host : Component {
    std::vector<std::string> log;
};

Routine Waits(Host* h, float seconds) {
    h->log.push_back("begin");
    co_await WaitSeconds{seconds};
    h->log.push_back("after seconds");
}

Routine Unscaled(Host* h, float seconds) {
    co_await WaitUnscaled{seconds};
    h->log.push_back("after unscaled");
}

// Each log line is written right after its wait resumes, so the log shows which phase let the
// routine go on. The lambda captures the pointer, not the value, so a flag set later by the test
// is seen at the next check; the bool must outlive the wait.
Routine Kinds(Host* h, bool* flag) {
    co_await NextFrame{};
    h->log.push_back("next frame");
    co_await WaitFixedStep{};
    h->log.push_back("fixed step");
    co_await WaitUntil{[flag] { return *flag; }};
    h->log.push_back("until");
    co_await WaitEndOfFrame{};
    h->log.push_back("end of frame");
}

Routine Child(Host* h) {
    co_await WaitSeconds{0.1f};
    h->log.push_back("child done");
}

Routine Parent(Host* h) {
    // The child runs up to its own first wait inside StartRoutine, so its 0.1 s count from here
    // and not from the co_await below.
    RoutineHandle c = h->StartRoutine(Child(h));
    co_await c;
    h->log.push_back("parent resumed");
}

// The log comes from outside because the host's own log dies with the host. After the destroy call
// the routine must not touch h, only its copied parameters.
Routine KillsOwner(Host* h, bool immediate, std::vector<std::string>* log) {
    co_await NextFrame{};
    log->push_back("killing");
    if (immediate) h->GetEngine().DestroyImmediate(h->GetGameObject());
    else h->GetEngine().Destroy(h->GetGameObject());
    log->push_back("still running");
    // With its owner gone, this wait is the point where the routine ends: it suspends here and is
    // never resumed.
    co_await NextFrame{};
    log->push_back("must never run");
}

Routine Throws(Host* h) {
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

Routine Forever(Host* h, int* ticks) {
    while (true) {
        co_await NextFrame{};
        ++*ticks;
    }
}

class Routines : public ::testing::Test {
protected:
    Engine engine;
    // Built from engine, so it must be declared after it. Each test gets a fresh fixture, and with
    // it an empty log.
    Host* host = engine.CreateGameObject("host")->AddComponent<Host>();
    void Run(int frames, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
};
} // namespace

TEST_F(Routines, SecondsOfGameTimeStandStillAtTimeScaleZero) {
    host->StartRoutine(Waits(host, 0.5f));
    host->StartRoutine(Unscaled(host, 0.5f));
    // Both routines already ran to their first wait inside StartRoutine, before any frame.
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin"}));
    Time::SetTimeScale(0);
    Run(50); // one second of real time
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin", "after unscaled"}));
    Time::SetTimeScale(1);
    // The 50 frames at scale 0 added nothing to the scaled wait, so all of its 0.5 s is still
    // ahead: 24 x 0.02 = 0.48 is short of it and the 25th frame reaches it.
    Run(24); // 0.48 s
    EXPECT_EQ(host->log.size(), 2u);
    Run(1);
    EXPECT_EQ(host->log.back(), "after seconds");
}

TEST_F(Routines, EachKindOfWaitResumesInItsPhase) {
    bool flag = false;
    host->StartRoutine(Kinds(host, &flag));
    Run(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"next frame"}));
    Run(1); // the physics step comes before the update phase of the frame
    EXPECT_EQ(host->log.back(), "fixed step");
    Run(3);
    EXPECT_EQ(host->log.back(), "fixed step");
    flag = true;
    Run(1);
    // Once the flag is true, one frame is enough for both remaining waits, since the end of the
    // frame comes after the phase that checks the condition.
    EXPECT_EQ(host->log, (std::vector<std::string>{"next frame", "fixed step", "until", "end of frame"}));
}

TEST_F(Routines, WaitingForAnotherRoutine) {
    host->StartRoutine(Parent(host));
    // Four frames give 0.08 s, short of the child's 0.1 s; two more give 0.12 s, which leaves a
    // frame to spare for the child to end and the parent to resume.
    Run(4);
    EXPECT_TRUE(host->log.empty());
    Run(2);
    EXPECT_EQ(host->log, (std::vector<std::string>{"child done", "parent resumed"}));
}

TEST_F(Routines, StopOneOrAll) {
    int a = 0, b = 0;
    RoutineHandle ha = host->StartRoutine(Forever(host, &a));
    host->StartRoutine(Forever(host, &b));
    Run(3);
    host->StopRoutine(ha);
    EXPECT_FALSE(ha.Running());
    Run(3);
    EXPECT_EQ(a, 3);
    // Stopping one routine leaves its sibling on the same host running: b counts all 3 + 3 frames
    // while a stays at 3.
    EXPECT_EQ(b, 6);
    host->StopAllRoutines();
    Run(3);
    EXPECT_EQ(b, 6);
}

TEST_F(Routines, DeactivationEndsRoutinesAndReactivationDoesNotRestartThem) {
    int ticks = 0;
    host->StartRoutine(Forever(host, &ticks));
    Run(2);
    host->GetGameObject()->SetActive(false);
    host->GetGameObject()->SetActive(true);
    Run(5);
    EXPECT_EQ(ticks, 2);
    // Starting on an inactive object is refused with a warning, and nothing runs.
    host->GetGameObject()->SetActive(false);
    auto warnings = Log::Count(LogLevel::Warning);
    // A refused start still returns a handle that can be asked, and it reports not running.
    EXPECT_FALSE(host->StartRoutine(Forever(host, &ticks)).Running());
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
}

TEST_F(Routines, DestroyingTheOwnerFromInsideItsRoutineIsSafe) {
    for (bool immediate : {true, false}) {
        std::vector<std::string> log;
        Host* h = engine.CreateGameObject("victim")->AddComponent<Host>();
        // The routine suspends at once, so the kill happens during the Frame call below, while the
        // routine itself is on the stack.
        h->StartRoutine(KillsOwner(h, immediate, &log));
        Ref<Host> ref(h);
        engine.Frame(0.02f);
        EXPECT_FALSE(ref);
        Run(3);
        EXPECT_EQ(log, (std::vector<std::string>{"killing", "still running"})) << (immediate ? "immediate" : "deferred");
    }
    // Neither way of destroying may leave an entry of the dead owner in the wait queue.
    EXPECT_EQ(engine.Routines().Waiting(), 0u);
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutineWithAnError) {
    int ticks = 0;
    host->StartRoutine(Forever(host, &ticks));
    auto errors = Log::Count(LogLevel::Error);
    host->StartRoutine(Throws(host));
    Run(3);
    EXPECT_EQ(Log::Count(LogLevel::Error), errors + 1);
    EXPECT_NE(Log::Last(1).back().text.find("boom"), std::string::npos);
    // The endless routine on the same host ticks in all three frames, so the throw neither stopped
    // it nor escaped from Frame.
    EXPECT_EQ(ticks, 3);
}

TEST_F(Routines, ARoutineThatNeverWaitsFinishesAtOnce) {
    // The co_return is what makes this lambda a coroutine. The host is a parameter and not a
    // capture, because parameters are copied into the coroutine's frame while captures stay in the
    // lambda object.
    auto quick = [](Host* h) -> Routine {
        h->log.push_back("ran");
        co_return;
    };
    RoutineHandle r = host->StartRoutine(quick(host));
    EXPECT_FALSE(r.Running());
    EXPECT_EQ(host->log, (std::vector<std::string>{"ran"}));
}

// A routine that waits for the next frame from inside a frame (an every-frame call, a physics step)
// resumes in the following frame, never later in the same one.
namespace {
struct NextFrameProbe : Component {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> waits; // (frame it waited in, frame it resumed in)
    bool fromFixed = false;
    bool started = false;
    Routine Wait() {
        // Read before the wait, so it is the number of the frame whose Update or FixedUpdate
        // started the routine.
        std::uint64_t at = Time::FrameCount();
        co_await NextFrame{};
        waits.push_back({at, Time::FrameCount()});
    }
    void Update() override {
        // The flag limits each probe to one wait, however many updates or physics steps follow.
        if (!fromFixed && !started) StartRoutine(Wait()), started = true;
    }
    void FixedUpdate() override {
        if (fromFixed && !started) StartRoutine(Wait()), started = true;
    }
};
} // namespace

TEST_F(Routines, NextFrameFromInsideAFrameMeansTheFrameAfterIt) {
    for (bool fromFixed : {false, true}) {
        auto* probe = engine.CreateGameObject("probe")->AddComponent<NextFrameProbe>();
        // Set before the first frame runs, so neither callback can start the routine from the
        // wrong phase.
        probe->fromFixed = fromFixed;
        Run(4);
        ASSERT_EQ(probe->waits.size(), 1u) << "from fixed step: " << fromFixed;
        EXPECT_EQ(probe->waits[0].second, probe->waits[0].first + 1) << "from fixed step: " << fromFixed;
    }
}
