#pragma once
// dolphinTrigger: the zone near a dolphin that makes it jump when the helicopter flies in. The
// dolphin has to be near the surface (local height −3 or above; its parent sits at the water line),
// and after a jump the zone waits jumpCD seconds before it can start another.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

class dolphinControl;

class dolphinTrigger : public sky::Component, public sky::ContactListener {
public:
    /// Deepest local height from which the dolphin still jumps.
    static constexpr float kDeepest = -3.0f;

    sky::Ref<sky::GameObject> dolphin;
    /// Seconds after a jump before the zone can start another.
    float jumpCD = 3;
    sky::Ref<dolphinControl> control;
    bool CanJump = false;

    static void Reflect(sky::FieldList<dolphinTrigger>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

private:
    /// Plays the splash once the dolphin, having risen clear of the water, falls back in.
    sky::Routine splashWatch(sky::Ref<sky::GameObject> d);
};
