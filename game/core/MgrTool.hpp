#pragma once
// Everything that has to happen "later" without a component of its own: calls after a delay or at
// the end of the frame, calls repeated at random intervals while an object lives, the press and
// shake effects of buttons and a small collection animation.
//
// Every timed operation is a routine owned by this manager (on the persistent root), not by the
// caller: a delayed call still happens after the caller's object is gone (the action must tolerate
// that), and only Clear cancels it. The level loader calls Clear when it releases a scene, so
// delayed calls of one scene never fire in the next.
#include "engine/core/engine.hpp"

#include <cstdint>
#include <functional>
#include <vector>

/// One random-interval registration. Exactly one of Method and DurMethod is set.
struct RM {
    sky::Ref<sky::GameObject> Go;           // its life bounds the registration
    std::function<void()> Method;           // called at each firing
    std::function<void(float)> DurMethod;   // called at each firing with the interval just elapsed
    float LastTime = 0;                     // seconds accumulated since the last firing
    float Duration = 0;                     // the current interval, seconds
    float Min = 0, Max = 0;                 // bounds of the interval, seconds
};

class MgrTool : public sky::Component {
public:
    std::vector<RM> m_RMPool;
    /// The object of the most recent shake, and when (game time) that shake began.
    sky::Ref<sky::GameObject> _TempGo;
    float _TempTime = 0;

    /// Calls `method` (if set) after `yieldTime` seconds of game time, always on a later frame than
    /// this call, never inside it (also for 0).
    void YieldMethod(float yieldTime, std::function<void()> method);
    /// Calls `method` (if set) at the end of the current frame, after drawing.
    void YieldMethod(std::function<void()> method);

    /// Calls `method` again and again at random intervals in [min, max] seconds while `obj` lives.
    void RandomMethod(sky::GameObject* obj, std::function<void()> method, float minDuration, float maxDuration);
    /// The same, handing each elapsed interval to the action.
    void RandomMethod(sky::GameObject* obj, std::function<void(float)> method, float minDuration, float maxDuration);

    /// A random integer in [from, to) other than `except`. A range holding no such value is a caller
    /// error: it is logged and `from` is returned (rather than drawing forever).
    static int RandomExcept(int from, int to, int except);

    /// Press effect: scale by `to` over `duration`, and 0.1 s later back to the scale it had.
    void TweenPress(sky::GameObject* obj, float duration, float to);
    /// A springy shake of the object's scale after `delay` seconds (delay + 0.45 s in all). A second
    /// call on the same object within 0.5 s of the last shake's start is ignored.
    void TweenShake(sky::GameObject* obj, float delay);
    /// After `duration`: `go1` joins `target` and glides to its origin over `time`, while `go2` hops
    /// by `y` and back; then `action`.
    void CollectionAnimation(sky::GameObject* target, sky::GameObject* go1, sky::GameObject* go2, float y, float time,
                             float duration, std::function<void()> action);

    /// Forgets every random-interval registration and stops every routine of this manager: pending
    /// delayed calls, press, shake and collection effects.
    void Clear();

    /// Walks the random-interval pool once per frame.
    void Update() override;

private:
    sky::Routine ShakeRoutine(sky::Ref<sky::GameObject> obj, float delay);
    std::uint64_t clears_ = 0; // tells the pool walk that an action called Clear
};
