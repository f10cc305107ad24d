#pragma once
// Routines: C++20 coroutines that run over several frames, owned by the component that starts them.
//
//     sky::Routine Blink(float every) {
//         while (true) {
//             co_await sky::WaitSeconds(every);     // game time: stands still at time scale 0
//             Toggle();
//         }
//     }
//     StartRoutine(Blink(2.5f));
//
// A routine ends when it returns, when it is stopped, or when its component is destroyed or its
// object deactivated: its frame is destroyed then and it never resumes again. An exception that
// escapes a routine is logged as an error naming the owner, and ends that routine only.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sky {

class Component;
class Engine;

enum class WaitKind {
    None,        // running, or not started
    Seconds,     // game time
    Unscaled,    // unscaled time
    FixedStep,   // the next physics step
    EndOfFrame,  // after rendering, this frame
    NextFrame,   // the next frame's update phase
    Until,       // a condition, checked once per frame in the update phase
    Routine,     // another routine's end
};

struct RoutineState {
    std::coroutine_handle<> handle;
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    std::function<bool()> until;
    std::weak_ptr<RoutineState> other;
    bool running = false;
    bool finished = false;
    bool stopped = false;
    bool queued = false;
    std::int64_t queuedFrame = -1; // the frame in which it began to wait (NextFrame waits past it)
    std::string ownerName; // for error messages after the owner is gone

    /// Destroys the coroutine frame (never while it runs).
    void DestroyFrame();
    bool Done() const { return finished || stopped; }
};

/// The return type of a routine function.
class Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        Routine get_return_object() {
            state->handle = std::coroutine_handle<promise_type>::from_promise(*this);
            return Routine(state);
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            state->finished = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : state_(std::move(o.state_)) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    /// Hands the frame over (to StartRoutine); the Routine is empty afterwards.
    std::shared_ptr<RoutineState> Release() { return std::move(state_); }

private:
    explicit Routine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    std::shared_ptr<RoutineState> state_;
};

/// A handle to a started routine: tells whether it is still running, lets it be stopped or awaited.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool Running() const {
        auto s = state_.lock();
        return s && !s->Done();
    }
    std::shared_ptr<RoutineState> State() const { return state_.lock(); }
    explicit operator bool() const { return Running(); }

    // Awaiting a handle waits until that routine ends (at once if it already has).
    bool await_ready() const { return !Running(); }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const {}

private:
    std::weak_ptr<RoutineState> state_;
};

namespace detail {
/// The state of the routine currently running (set by the scheduler around each resume).
RoutineState* CurrentRoutine();
void SetWait(WaitKind kind, double wakeAt = 0, std::function<bool()> until = {}, std::weak_ptr<RoutineState> other = {});
double GameTimeNow();
double UnscaledTimeNow();
} // namespace detail

/// Waits `seconds` of game time (stands still while the time scale is 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const {
        detail::SetWait(WaitKind::Seconds, detail::GameTimeNow() + seconds);
    }
    void await_resume() const noexcept {}
};
/// Waits `seconds` of real time, whatever the time scale.
struct WaitUnscaled {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const {
        detail::SetWait(WaitKind::Unscaled, detail::UnscaledTimeNow() + seconds);
    }
    void await_resume() const noexcept {}
};
/// Waits for the next physics step; resumes inside it, after the components' FixedUpdate calls.
struct WaitFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const { detail::SetWait(WaitKind::FixedStep); }
    void await_resume() const noexcept {}
};
/// Waits until this frame has been drawn.
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const { detail::SetWait(WaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};
/// Waits one frame (resumes in the next frame's update phase).
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const { detail::SetWait(WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};
/// Waits until `condition` is true; checked once per frame in the update phase, starting next frame.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<>) const { detail::SetWait(WaitKind::Until, 0, condition); }
    void await_resume() const noexcept {}
};

/// Runs the waiting routines; owned by the engine.
class RoutineScheduler {
public:
    /// Starts a routine for `owner`: runs it to its first wait now.
    std::shared_ptr<RoutineState> Start(Component* owner, Routine routine, const std::string& ownerName);
    void RunFixedStep();
    void RunUpdate(double gameTime, double unscaledTime);
    /// The engine tells the scheduler which frame is running, at the start of each frame.
    void SetFrame(std::uint64_t frame) { currentFrame_ = static_cast<std::int64_t>(frame); }
    void RunEndOfFrame();
    /// Marks a routine stopped; its frame is destroyed at once unless it is the one running.
    static void Stop(const std::shared_ptr<RoutineState>& s);
    std::size_t Waiting() const;
    ~RoutineScheduler();

    /// Puts a routine into the queue of what it now waits for (called by the awaitables).
    void Enqueue(const std::shared_ptr<RoutineState>& s);

private:
    void Resume(const std::shared_ptr<RoutineState>& s);
    std::vector<std::shared_ptr<RoutineState>> fixed_, frame_, endOfFrame_;
    std::int64_t currentFrame_ = -1; // -1 until the first frame: routines started before it run in it
};

} // namespace sky
