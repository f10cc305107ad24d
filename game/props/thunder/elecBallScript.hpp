#pragma once
// elecBallScript: a holder of electric balls. When the helicopter's body flies into it, it lets its
// balls go one after another (0.4 to 0.6 s apart), each thrown to the left with a light, random
// weight and fall.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include <vector>

#include "engine/physics/rigidbody2d.hpp"

class elecBallScript : public sky::Component, public sky::ContactListener {
public:
    /// The balls, in the order they go; kinematic until released.
    std::vector<sky::Ref<sky::Rigidbody2D>> elecBall;
    /// Armed; false once the balls have been let go.
    bool isin = true;

    static void Reflect(sky::FieldList<elecBallScript>& f) {
        f.Field("elecBall", &elecBallScript::elecBall).Field("isin", &elecBallScript::isin);
    }

    void Start() override { isin = true; }
    void OnTriggerEnter2D(sky::Collider2D* other) override;

private:
    sky::Routine release();
};
