#pragma once
// fireBallScript: one fireball of a volcano's eruption. It turns to face where it flies; the first
// time the helicopter flies into it while the child is flying, it bursts, knocks the helicopter
// away from it and takes the finger away for 0.4 s. A ball hits at most once, and never while the
// helicopter is busy with a rescue.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

namespace sky {
class Rigidbody2D;
class SkeletonAnimation;
} // namespace sky

class fireBallScript : public sky::Component, public sky::ContactListener {
public:
    /// Knock on the helicopter's smoothing velocity, units/s, away from the ball.
    static constexpr float kKnock = 40;
    /// Seconds without the finger after a hit.
    static constexpr float kHandBack = 0.4f;

    sky::Ref<sky::Rigidbody2D> mrigid;
    /// Turn smoothly towards the flight direction (else at once).
    bool isLerp = false;
    /// The rotation that faces the flight direction, worked out every frame.
    sky::Quat targetTrun{1, 0, 0, 0};
    sky::Ref<sky::SkeletonAnimation> mSkele;
    /// Can still hit the helicopter.
    bool isIn = true;

    static void Reflect(sky::FieldList<fireBallScript>& f);

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
};
