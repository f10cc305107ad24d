/*
 * Drives coroutines from three queues: physics step, update phase and end of frame. Start runs a
 * routine to its first wait; the awaitable there calls SetWait, which records the wait in the
 * innermost running state and has the engine's scheduler queue it. The matching Run method later
 * takes it out and calls Resume, which keeps the Running stack correct around the coroutine and
 * frees its frame once it has finished or been stopped. SetFrame has to be called before a frame's
 * queues run, because NextFrame waits compare frame numbers.
 */
#include "engine/core/routine.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace sky {

namespace {
// The routines being resumed right now, innermost last (a routine may start another).
std::vector<std::shared_ptr<RoutineState>>& Running() {
    static std::vector<std::shared_ptr<RoutineState>> stack;
    return stack;
}
} // namespace

void RoutineState::DestroyFrame() {
    if (handle && !running) {
        // The handle is cleared before destroy() because destroying the frame runs the destructors
        // of its locals; a call that comes back here from one of them then finds nothing to
        // destroy.
        auto h = handle;
        handle = nullptr;
        h.destroy();
    }
}

void Routine::promise_type::unhandled_exception() {
    // Rethrowing gives access to the exception's type. Returning normally lets the coroutine go on
    // to final_suspend, which sets finished, so Resume frees the frame as after a plain return.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine of " + state->ownerName + " ended by an error: " + e.what());
    } catch (...) {
        Log::Error("routine of " + state->ownerName + " ended by an unknown error");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (state_) state_->DestroyFrame();
        state_ = std::move(o.state_);
    }
    return *this;
}

Routine::~Routine() {
    // Never started: the frame is ours to free.
    if (state_) state_->DestroyFrame();
}

void RoutineHandle::await_suspend(std::coroutine_handle<>) const {
    detail::SetWait(WaitKind::Routine, 0, {}, state_);
}

namespace detail {
RoutineState* CurrentRoutine() { return Running().empty() ? nullptr : Running().back().get(); }

void SetWait(WaitKind kind, double wakeAt, std::function<bool()> until, std::weak_ptr<RoutineState> other) {
    auto& stack = Running();
    if (stack.empty()) {
        Log::Error("a routine wait was used outside a routine started with StartRoutine");
        return;
    }
    // The wait must be filled in before Enqueue, which picks the queue by its kind.
    auto s = stack.back();
    s->wait = kind;
    s->wakeAt = wakeAt;
    s->until = std::move(until);
    s->other = std::move(other);
    if (Engine* e = Engine::Current()) e->Routines().Enqueue(s);
}
double GameTimeNow() { return Engine::Current() ? Engine::Current()->GetClock().gameTime : 0; }
double UnscaledTimeNow() { return Engine::Current() ? Engine::Current()->GetClock().unscaledTime : 0; }
} // namespace detail

std::shared_ptr<RoutineState> RoutineScheduler::Start(Component* owner, Routine routine, const std::string& ownerName) {
    auto s = routine.Release();
    if (!s || !s->handle) return nullptr;
    s->owner = owner;
    s->ownerName = ownerName;
    Resume(s);
    return s;
}

void RoutineScheduler::Enqueue(const std::shared_ptr<RoutineState>& s) {
    // A routine that was stopped while running can still reach another co_await; refusing it here
    // keeps it out of the queues until Resume destroys it.
    if (s->stopped || s->queued) return;
    s->queued = true;
    s->queuedFrame = currentFrame_;
    switch (s->wait) {
    case WaitKind::FixedStep: fixed_.push_back(s); break;
    case WaitKind::EndOfFrame: endOfFrame_.push_back(s); break;
    default: frame_.push_back(s); break;
    }
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    if (s->Done() || !s->handle) return;
    // Cleared before resuming, because the routine may wait again during resume() and Enqueue
    // turns away a state still marked as queued.
    s->queued = false;
    s->wait = WaitKind::None;
    s->running = true;
    Running().push_back(s);
    s->handle.resume();
    Running().pop_back();
    s->running = false;
    if (s->Done()) {
        s->until = nullptr;
        s->DestroyFrame();
    }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->Done()) return;
    s->stopped = true;
    s->until = nullptr;
    s->DestroyFrame(); // deferred to Resume's end when it is the one running
}

void RoutineScheduler::RunFixedStep() {
    // The queue is moved out first, so a routine that waits for a physics step again lands in the
    // new queue and runs in the next step, not in this loop.
    auto list = std::move(fixed_);
    fixed_.clear();
    for (auto& s : list) {
        s->queued = false;
        Resume(s);
    }
}

void RoutineScheduler::RunEndOfFrame() {
    auto list = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& s : list) {
        s->queued = false;
        Resume(s);
    }
}

void RoutineScheduler::RunUpdate(double gameTime, double unscaledTime) {
    auto list = std::move(frame_);
    frame_.clear();
    // Frame times are floats: allow for their rounding so 25 frames of 0.02 s reach 0.5 s.
    constexpr double eps = 1e-5;
    for (auto& s : list) {
        if (s->Done()) continue;
        bool ready = false;
        switch (s->wait) {
        case WaitKind::Seconds: ready = gameTime + eps >= s->wakeAt; break;
        case WaitKind::Unscaled: ready = unscaledTime + eps >= s->wakeAt; break;
        // Waiting from inside this frame (an Update, a physics step) means the frame after it.
        case WaitKind::NextFrame: ready = s->queuedFrame < currentFrame_; break;
        case WaitKind::Until:
            try {
                ready = !s->until || s->until();
            } catch (const std::exception& e) {
                Log::Error("routine of " + s->ownerName + " ended by an error in its wait condition: " + e.what());
                Stop(s);
                continue;
            }
            break;
        case WaitKind::Routine: {
            auto o = s->other.lock();
            // The other routine's end is noticed in this same pass if it ran earlier in the list,
            // otherwise in the next one. An expired state counts as ended.
            ready = !o || o->Done();
            break;
        }
        default: ready = true; break;
        }
        if (s->Done()) continue; // the condition may have stopped it
        if (ready) {
            s->queued = false;
            Resume(s);
        } else {
            // Goes back with queued still set and its original queuedFrame, so the wait keeps its
            // starting point.
            frame_.push_back(s);
        }
    }
}

std::size_t RoutineScheduler::Waiting() const { return fixed_.size() + frame_.size() + endOfFrame_.size(); }

RoutineScheduler::~RoutineScheduler() {
    for (auto* q : {&fixed_, &frame_, &endOfFrame_})
        for (auto& s : *q) Stop(s);
}

} // namespace sky
