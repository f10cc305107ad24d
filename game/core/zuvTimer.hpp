#pragma once
// A background timer made by zuvTool::SetTimeout or zuvTool::SetInterval and closed by
// zuvTool::ClearTimer.
//
// The timer counts real milliseconds on the timer thread of the engine's zuvToolSystem, not game
// time: it keeps running while the game is paused. Its action, though, is not called on that
// thread: each elapse is handed to the main thread and the action runs there, in the next frame,
// in the order the elapses happened. So an action may touch scene objects like any other game
// code, and a timer closed before that frame never calls its action again.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class zuvToolSystem;

class zuvTimer {
public:
    /// What an interval timer's action is told at each elapse.
    struct Elapsed {
        /// Wall-clock time at which the timer thread saw the elapse.
        std::chrono::system_clock::time_point SignalTime;
        /// 1 for the first elapse of this timer, then counting up.
        std::uint64_t Count = 0;
    };
    using OnceAction = std::function<void()>;
    using RepeatAction = std::function<void(const Elapsed&)>;

    zuvTimer(const zuvTimer&) = delete;
    zuvTimer& operator=(const zuvTimer&) = delete;

    /// Milliseconds between elapses.
    double Interval() const { return mInterval; }
    /// Repeats (SetInterval) or fires once (SetTimeout).
    bool AutoReset() const { return mAutoReset; }
    /// Still counting: false once a one-shot timer has elapsed or any timer is closed.
    bool Enabled() const { return mEnabled.load(); }
    bool Closed() const { return mClosed.load(); }
    /// Stops the timer and lets go of its action (and whatever the action holds). Main thread.
    void Close();

    /// Made by zuvTool through zuvToolSystem; not for direct use.
    zuvTimer(double interval, bool autoReset, OnceAction once, RepeatAction repeat);

private:
    friend class zuvToolSystem;
    const double mInterval;
    const bool mAutoReset;
    // Read and reset on the main thread only; the timer thread never touches them.
    OnceAction mOnce;
    RepeatAction mRepeat;
    std::uint64_t mDelivered = 0;
    // Shared with the timer thread.
    std::atomic<bool> mEnabled{true};
    std::atomic<bool> mClosed{false};
    std::atomic<std::uint32_t> mUndelivered{0};
    std::atomic<std::uint64_t> mDropped{0};
};
