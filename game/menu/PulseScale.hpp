#pragma once
// A scale tween authored on a UI object (a button that breathes to say "press me"): from `from` to
// `to` over `duration`, then back, for ever. It plays by itself from the object's first frame
// unless `playOnStart` is off; Stop leaves the object at the scale it has reached, so an effect
// that takes over (a shake on press) starts from there.
#include "engine/core/engine.hpp"
#include "engine/tween/tween.hpp"

class PulseScale : public sky::Component {
public:
    sky::Vec3 from{1, 1, 1};
    sky::Vec3 to{1.08f, 1.08f, 1};
    /// Seconds of one half of the pulse (from -> to).
    float duration = 0.6f;
    bool playOnStart = true;

    static void Reflect(sky::FieldList<PulseScale>& f);

    void Start() override;
    /// Starts the pulse from `from` (again, if it was playing).
    void PlayForward();
    void Stop();
    bool Playing() const { return tween_.IsActive(); }

private:
    sky::TweenHandle tween_;
};
