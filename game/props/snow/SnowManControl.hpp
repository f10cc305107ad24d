#pragma once
// SnowManControl: a snow man who jumps for joy when he comes into view and lifts his hat when the
// child touches him while he rests. Animations: "daiji" (idle, looping), "dianji4" (the jump),
// "dianji" (the hat); the touchable collider sits on an object named "snower".
#include "engine/core/engine.hpp"

namespace sky {
class SkeletonAnimation;
}

class SnowManControl : public sky::Component {
public:
    /// How long the jump and the hat play before he is back to idle.
    static constexpr float kJumpRestore = 2.133f, kHatRestore = 0.833f;
    /// From the jump sound to the landing sound.
    static constexpr float kDropDelay = 1.883f;
    /// From seeing the helicopter's view to leaving the ground.
    static constexpr float kJumpDelay = 0.1f;

    sky::Ref<sky::SkeletonAnimation> m_skele;
    /// Rest after a jump (seconds) before he may jump again.
    float jumpTime = 2;
    /// Kept for the data files.
    float jumpCD = 0;
    /// May jump; false while resting after a jump (the hat can be lifted only then).
    bool isShow = true;
    sky::Ref<sky::GameObject> playerMain;
    /// Kept for the data files.
    float animatorDistance = 14;
    /// Rest left (seconds).
    float resetCD = 2;
    /// The point that must be in view for a jump: a unit above his feet.
    sky::Vec3 checkPosition{0, 0, 0};

    static void Reflect(sky::FieldList<SnowManControl>& f);

    void Start() override;
    void FixedUpdate() override;

private:
    sky::Routine restore(float seconds);
    sky::Routine jumpSounds();
    void play(const char* animation);
};
