#pragma once
// elecBallMainScript: a flying electric ball. It turns to face the way it flies. Flying into the
// helicopter it shocks it and knocks it 15 down, and is gone; 0.1 s later the helicopter heads for
// where it was knocked to. A helicopter already shocked only hears it crackle, and the ball flies
// on. A ball that falls below height -50 is gone too.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include <string>
#include <vector>

#include "engine/physics/rigidbody2d.hpp"

class elecBallMainScript : public sky::Component, public sky::ContactListener {
public:
    /// Downward kick of a hit, units per second off the helicopter's drift.
    static constexpr float kDrop = 15;
    /// Below this height the ball is gone.
    static constexpr float kFloor = -50;

    /// Its rigid body; its own when unset.
    sky::Ref<sky::Rigidbody2D> rigid;
    /// The rotation it last set.
    sky::Quat targetTrun{1, 0, 0, 0};
    /// Turn gradually, nose (its up direction) first; else snap its down direction onto the flight.
    bool isLerp = false;
    /// Crackles for a helicopter that is already shocked, one at random.
    std::vector<std::string> lightList{"light_ball1", "light_ball2", "light_ball3"};

    static void Reflect(sky::FieldList<elecBallMainScript>& f);

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

    /// The turn about the view axis that carries `from` onto `to` (none for a zero `to`), degrees.
    static float TurnOnto(sky::Vec2 from, sky::Vec2 to);
};
