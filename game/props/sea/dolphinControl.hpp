#pragma once
// dolphinControl: a dolphin that swims back and forth near where it was switched on, and jumps along
// its ParabolaF arc when its trigger zone (dolphinTrigger) sees the helicopter come near. The arc
// is the ParabolaF's; this component only swims, and after a jump lands it back in the water.
#include "engine/core/engine.hpp"

namespace sky {
class SkeletonAnimation;
class Rigidbody2D;
} // namespace sky
class ParabolaF;

class dolphinControl : public sky::Component {
public:
    /// Seconds of arc after which the dolphin counts as back in the water.
    static constexpr float kJumpSeconds = 2.45f;

    sky::Ref<ParabolaF> parabolaF;
    sky::Ref<sky::SkeletonAnimation> skeleton;
    /// Where it was when switched on, and the point it swims to now.
    sky::Vec3 startPos{0, 0, 0};
    sky::Vec3 endPos{0, 0, 0};
    bool isJump = false;
    /// Swimming speed, units per second.
    float dolphinSpeed = 2;

    static void Reflect(sky::FieldList<dolphinControl>& f);

    /// Waits 1 s, picks a point up to 20 units to the right of the start and swims there.
    sky::Routine newTarget();
    /// One physics step at a time towards endPos; a jump stops it, arriving picks the next point.
    sky::Routine swim();
    /// Started by the trigger zone when the jump begins: once the arc has run its time the dolphin
    /// drops back in, swims on and plays its swimming animation again.
    sky::Routine landingWatch();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StopBody();
};
