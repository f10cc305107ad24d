#include "game/core/zuvToolSystem.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>

zuvToolSystem::zuvToolSystem() = default;

zuvToolSystem::~zuvToolSystem() {
    {
        std::lock_guard lock(mMutex);
        mStop = true;
    }
    mWake.notify_all();
    if (mThread.joinable()) mThread.join();
}

zuvToolSystem* zuvToolSystem::Current() {
    sky::Engine* engine = sky::Engine::Current();
    return engine ? engine->GetSystem<zuvToolSystem>() : nullptr;
}

zuvToolSystem::Clock::duration zuvToolSystem::Period(const zuvTimer& timer) {
    // Counted in whole milliseconds, rounded up, as system timers count: a fraction of a
    // millisecond would otherwise keep the thread spinning.
    const double ms = std::ceil(timer.Interval());
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

void zuvToolSystem::Start(const std::shared_ptr<zuvTimer>& timer) {
    {
        std::lock_guard lock(mMutex);
        if (mStop) return;
        if (!mThread.joinable()) mThread = std::thread([this] { Run(); });
        mHeap.push_back(Entry{Clock::now() + Period(*timer), mNextOrder++, timer});
        std::push_heap(mHeap.begin(), mHeap.end(), Later);
    }
    mWake.notify_all();
}

void zuvToolSystem::Forget() {
    {
        std::lock_guard lock(mMutex);
        mPurge = true;
    }
    mWake.notify_all();
}

std::size_t zuvToolSystem::CountingTimers() const {
    std::lock_guard lock(mMutex);
    return static_cast<std::size_t>(
        std::count_if(mHeap.begin(), mHeap.end(), [](const Entry& e) { return !e.timer->Closed(); }));
}

void zuvToolSystem::HandOver(const std::shared_ptr<zuvTimer>& timer) {
    if (timer->mUndelivered.load() >= kMaxUndelivered) {
        ++timer->mDropped;
        return;
    }
    ++timer->mUndelivered;
    std::lock_guard lock(mInboxMutex);
    mInbox.push_back(Fired{timer, std::chrono::system_clock::now()});
}

void zuvToolSystem::Run() {
    std::unique_lock lock(mMutex);
    while (!mStop) {
        if (mPurge) {
            std::erase_if(mHeap, [](const Entry& e) { return e.timer->Closed(); });
            std::make_heap(mHeap.begin(), mHeap.end(), Later);
            mPurge = false;
        }
        if (mHeap.empty()) {
            mWake.wait(lock);
            continue;
        }
        const Clock::time_point due = mHeap.front().due;
        if (Clock::now() < due) {
            mWake.wait_until(lock, due);
            continue;
        }
        std::pop_heap(mHeap.begin(), mHeap.end(), Later);
        Entry entry = std::move(mHeap.back());
        mHeap.pop_back();
        if (entry.timer->Closed()) continue;

        if (!entry.timer->AutoReset()) entry.timer->mEnabled = false;
        HandOver(entry.timer);
        if (entry.timer->AutoReset()) {
            // Keep the beat (no drift from the time spent here), but after a long stall of this
            // thread start a fresh beat instead of firing a burst of catch-up elapses.
            const Clock::duration period = Period(*entry.timer);
            const Clock::time_point now = Clock::now();
            entry.due += period;
            if (entry.due <= now) entry.due = now + period;
            mHeap.push_back(std::move(entry));
            std::push_heap(mHeap.begin(), mHeap.end(), Later);
        }
    }
}

namespace {
// A throwing action is logged and the other elapses are still delivered.
template <class F> void Guarded(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        sky::Log::Error(std::string("zuvTool: a timer action failed: ") + e.what());
    } catch (...) {
        sky::Log::Error("zuvTool: a timer action failed");
    }
}
} // namespace

void zuvToolSystem::DeliverElapsed() {
    {
        std::lock_guard lock(mInboxMutex);
        if (mInbox.empty()) return;
        mDelivering.swap(mInbox);
    }
    // Elapses handed over while these actions run (or by them) wait for the next frame.
    for (Fired& fired : mDelivering) {
        zuvTimer& timer = *fired.timer;
        --timer.mUndelivered;
        if (timer.Closed()) continue;
        if (const std::uint64_t dropped = timer.mDropped.exchange(0))
            sky::Log::Warning("zuvTool: a timer of " + std::to_string(timer.Interval()) + " ms fell behind the frame; " +
                              std::to_string(dropped) + " elapses were dropped");
        ++timer.mDelivered;
        if (!timer.AutoReset()) {
            // Fires once: the action is let go as it runs.
            zuvTimer::OnceAction action = std::move(timer.mOnce);
            timer.mOnce = nullptr;
            if (action) Guarded([&] { action(); });
        } else if (timer.mRepeat) {
            // Moved out while it runs, so an action that clears its own timer does not destroy
            // itself mid-call; put back unless it did.
            zuvTimer::RepeatAction action = std::move(timer.mRepeat);
            timer.mRepeat = nullptr;
            Guarded([&] { action(zuvTimer::Elapsed{fired.signal, timer.mDelivered}); });
            if (!timer.Closed() && !timer.mRepeat) timer.mRepeat = std::move(action);
        }
    }
    mDelivering.clear();
}
