/*
 * Runs callbacks later: after a delay, at the end of a frame, or repeatedly at random intervals.
 * It also plays press, shake and collect animations. The one-off calls and most animation steps
 * are coroutines started on this component, while the random calls live in a pool that Update
 * walks. Clear empties the pool and stops the routines, and its counter lets a walk in progress
 * notice that.
 */
#include "game/core/MgrTool.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/tween/tween.hpp"

#include <string>

namespace {

// Where in time a call is made: the frame counter alone cannot tell a call made during frame N
// from one made between frames N-1 and N, the unscaled clock (advanced at each frame's start) can.
struct FrameStamp {
    std::uint64_t frame;
    double unscaled;
    // Exact comparison of the double is fine here, because two stamps from the same moment read
    // the same clock value.
    bool operator==(const FrameStamp&) const = default;
    static FrameStamp Now() { return {sky::Time::FrameCount(), sky::Time::UnscaledTime()}; }
};

sky::Routine DelayedCall(float yieldTime, std::function<void()> method) {
    const FrameStamp called = FrameStamp::Now();
    co_await sky::WaitSeconds{yieldTime};
    // A wait of (almost) nothing made during the update phase would resume later in that same
    // phase; the call must still come on a later frame.
    if (FrameStamp::Now() == called) {
        sky::WaitUntil later{[called] { return !(FrameStamp::Now() == called); }};
        co_await later;
    }
    if (method) method();
}

sky::Routine EndOfFrameCall(std::function<void()> method) {
    co_await sky::WaitEndOfFrame{};
    if (method) method();
}

sky::Routine Collection(sky::Ref<sky::GameObject> target, sky::Ref<sky::GameObject> go1, sky::Ref<sky::GameObject> go2,
                        float y, float time, float duration, std::function<void()> action) {
    co_await sky::WaitSeconds{duration};
    // The object may be destroyed during the wait, so the references are tested again after each
    // one.
    if (go1 && target) {
        go1->SetParent(target.Get(), true);
        sky::Tween::LocalMove(go1.Get(), sky::Vec3(0, 0, 0), time);
    }
    // The time is split between a rise and a fall of the same height. With y 2 and time 0.4, go2
    // moves up 2 in 0.2 seconds and back down 2 in the next 0.2.
    const float half = time * 0.5f;
    if (go2) sky::Tween::MoveY(go2.Get(), y, half).Relative().SetEase(sky::Ease::OutQuad);
    co_await sky::WaitSeconds{half};
    if (go2) sky::Tween::MoveY(go2.Get(), -y, half).Relative().SetEase(sky::Ease::InCubic);
    co_await sky::WaitSeconds{half};
    // Runs about duration + time seconds after the start, even if the objects are gone by then.
    if (action) action();
}

} // namespace

void MgrTool::YieldMethod(float yieldTime, std::function<void()> method) {
    StartRoutine(DelayedCall(yieldTime, std::move(method)));
}

void MgrTool::YieldMethod(std::function<void()> method) { StartRoutine(EndOfFrameCall(std::move(method))); }

namespace {
// A registration's bounds and its first draws: the interval first, then the time already counted.
RM NewRM(sky::GameObject* obj, float minDuration, float maxDuration) {
    RM rm;
    rm.Go = obj;
    rm.Min = minDuration;
    rm.Max = maxDuration;
    rm.Duration = sky::Random::Range(minDuration, maxDuration);
    // A random head start below the minimum keeps entries registered together from firing in step,
    // and it cannot exceed the interval drawn above.
    rm.LastTime = sky::Random::Range(0.0f, minDuration);
    return rm;
}
} // namespace

void MgrTool::RandomMethod(sky::GameObject* obj, std::function<void()> method, float minDuration, float maxDuration) {
    RM rm = NewRM(obj, minDuration, maxDuration);
    rm.Method = std::move(method);
    m_RMPool.push_back(std::move(rm));
}

void MgrTool::RandomMethod(sky::GameObject* obj, std::function<void(float)> method, float minDuration,
                           float maxDuration) {
    RM rm = NewRM(obj, minDuration, maxDuration);
    rm.DurMethod = std::move(method);
    m_RMPool.push_back(std::move(rm));
}

int MgrTool::RandomExcept(int from, int to, int except) {
    // The range excludes its upper end. [3, 5) without 3 still holds 4, but [3, 4) without 3 holds
    // nothing, and the loop below would then never end.
    const bool another = to - from >= 2 || (to - from == 1 && from != except);
    if (!another) {
        sky::Log::Error("RandomExcept: [" + std::to_string(from) + ", " + std::to_string(to) +
                        ") holds no value other than " + std::to_string(except));
        return from;
    }
    int v;
    do v = sky::Random::Range(from, to);
    while (v == except);
    return v;
}

void MgrTool::Update() {
    const float dt = sky::Time::DeltaTime();
    // Clear raises this counter, so a difference after a callback means that the pool was emptied
    // during the walk.
    const std::uint64_t clears = clears_;
    // By index: an action may append entries (they take part from this walk on) or Clear the pool.
    for (std::size_t i = 0; i < m_RMPool.size();) {
        if (!m_RMPool[i].Go) {
            // The next entry slides into this index, so the loop continues without advancing.
            m_RMPool.erase(m_RMPool.begin() + static_cast<long>(i));
            continue;
        }
        // Time is added only on walks that do not fire. With an interval of 1 and steps of 0.4,
        // three walks bring the count from 0 to 1.2, and the fourth fires and resets it.
        if (m_RMPool[i].LastTime > m_RMPool[i].Duration) {
            // Copies: the pool may grow (and move) while they run.
            auto method = m_RMPool[i].Method;
            auto durMethod = m_RMPool[i].DurMethod;
            // The callback receives the drawn interval, not the slightly larger time counted.
            const float elapsed = m_RMPool[i].Duration;
            if (method) method();
            if (durMethod && clears_ == clears) durMethod(elapsed);
            // After a Clear the index no longer refers to this entry, even if the callback has
            // registered new ones.
            if (clears_ != clears) return;
            // Fetched only now, since a callback that registers an entry can reallocate the pool
            // and leave an earlier reference dangling.
            RM& rm = m_RMPool[i];
            rm.Duration = sky::Random::Range(rm.Min, rm.Max);
            rm.LastTime = 0;
        } else {
            m_RMPool[i].LastTime += dt;
        }
        ++i;
    }
}

void MgrTool::TweenPress(sky::GameObject* obj, float duration, float to) {
    if (!obj) return;
    sky::Tween::Kill(obj, sky::TweenKind::Scale);
    const sky::Vec3 scale = obj->GetTransform().LocalScale();
    sky::Tween::Scale(obj, scale * to, duration);
    // The delayed call outlives this function, and the object may be destroyed before it runs.
    sky::Ref<sky::GameObject> ref(obj);
    YieldMethod(0.1f, [ref, scale, duration] {
        if (sky::GameObject* g = ref.Get()) sky::Tween::Scale(g, scale, duration);
    });
}

void MgrTool::TweenShake(sky::GameObject* obj, float delay) {
    if (!obj) return;
    // Only the last object shaken is remembered, so shaking another one in between lets the first
    // be shaken again at once.
    if (_TempGo.Get() == obj && sky::Time::GameTime() - _TempTime < 0.5) return;
    StartRoutine(ShakeRoutine(sky::Ref<sky::GameObject>(obj), delay));
}

sky::Routine MgrTool::ShakeRoutine(sky::Ref<sky::GameObject> obj, float delay) {
    // Recorded before the delay, so the half second counts from the start of the routine, not from
    // the first visible movement.
    _TempGo = obj;
    _TempTime = static_cast<float>(sky::Time::GameTime());
    co_await sky::WaitSeconds{delay};
    if (!obj) co_return;
    const sky::Vec3 scale = obj->GetTransform().LocalScale();
    struct Step {
        float factor, seconds;
    };
    // Each factor multiplies the scale read before the loop, not the previous step's result. A
    // scale of 2 goes through 2.6, 1.8, 2.4, 2, 2.1 and back to 2. The steps take 0.45 seconds in
    // total.
    static constexpr Step kSteps[] = {{1.3f, 0.1f}, {0.9f, 0.09f}, {1.2f, 0.08f}, {1.0f, 0.07f}, {1.05f, 0.06f}, {1.0f, 0.05f}};
    for (const Step& s : kSteps) {
        if (!obj) co_return;
        sky::Tween::Scale(obj.Get(), scale * s.factor, s.seconds);
        co_await sky::WaitSeconds{s.seconds};
    }
}

void MgrTool::CollectionAnimation(sky::GameObject* target, sky::GameObject* go1, sky::GameObject* go2, float y,
                                  float time, float duration, std::function<void()> action) {
    StartRoutine(Collection(target, go1, go2, y, time, duration, std::move(action)));
}

void MgrTool::Clear() {
    m_RMPool.clear();
    // Raised even when the pool was already empty, because Update compares counts and not sizes.
    ++clears_;
    // Delayed calls, shakes and collect animations still waiting are dropped, so their callbacks
    // do not run.
    StopAllRoutines();
}
