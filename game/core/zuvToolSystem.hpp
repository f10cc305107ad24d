#pragma once
// The part of zuvTool that takes part in the frame: the timer thread behind SetTimeout and
// SetInterval, and the hand-over of their elapses to the main thread.
//
// The app installs one per engine (InstallGameSystems in game/register.hpp does it):
//
//     engine.AddSystem(std::make_unique<zuvToolSystem>());
//
// Each frame, in the systems' update phase, the elapses that happened since the last frame are
// delivered: the timers' actions run then, on the main thread, oldest elapse first. Without the
// system, SetTimeout and SetInterval refuse with an error. Destroying the system (with its engine)
// stops the thread; elapses not yet delivered are dropped.
#include "engine/core/engine.hpp"
#include "game/core/zuvTimer.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class zuvToolSystem final : public sky::EngineSystem {
public:
    /// Most elapses of one timer that may wait for the main thread; later ones are dropped (with a
    /// warning when the next one is delivered) so a stalled main loop cannot pile up work forever.
    static constexpr std::uint32_t kMaxUndelivered = 1024;

    zuvToolSystem();
    ~zuvToolSystem() override;
    zuvToolSystem(const zuvToolSystem&) = delete;
    zuvToolSystem& operator=(const zuvToolSystem&) = delete;

    /// The system of the running engine, or nullptr when none is installed.
    static zuvToolSystem* Current();

    /// Starts counting `timer` from now (zuvTool::SetTimeout and SetInterval call this).
    void Start(const std::shared_ptr<zuvTimer>& timer);
    /// Lets the timer thread forget closed timers now rather than at their next due time.
    void Forget();
    /// Runs the actions of every elapse handed over so far. Main thread; Update calls it.
    void DeliverElapsed();
    void Update(float dt) override { DeliverElapsed(); }

    /// Timers the thread is still counting.
    std::size_t CountingTimers() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        Clock::time_point due;
        std::uint64_t order; // ties keep the order the timers were started in
        std::shared_ptr<zuvTimer> timer;
    };
    struct Fired {
        std::shared_ptr<zuvTimer> timer;
        std::chrono::system_clock::time_point signal;
    };
    static bool Later(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
    static Clock::duration Period(const zuvTimer& timer);
    void Run();
    void HandOver(const std::shared_ptr<zuvTimer>& timer);

    mutable std::mutex mMutex; // guards the heap, the flags and the thread's start
    std::condition_variable mWake;
    std::vector<Entry> mHeap;
    std::uint64_t mNextOrder = 0;
    bool mStop = false;
    bool mPurge = false;
    std::thread mThread;

    std::mutex mInboxMutex;
    std::vector<Fired> mInbox;
    std::vector<Fired> mDelivering; // kept between frames so delivery does not allocate
};
