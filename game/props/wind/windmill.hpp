#pragma once
// windmill: a physical windmill wheel kept turning. The wheel (a rigid body with a circle collider,
// on its own hinge) gets a clockwise kick on the first frame and a torque push every
// `AddTorqueTime` seconds after that, both of 2 × `Speed` × the physics step / the wheel's radius.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include "engine/physics/rigidbody2d.hpp"

class windmill : public sky::Component, public sky::ContactListener {
public:
    /// The wheel's object: a rigid body and a circle collider.
    sky::Ref<sky::GameObject> Wheels;
    /// Strength of the pushes (see above).
    float Speed = 0;
    /// Seconds between pushes.
    float AddTorqueTime = 0.5f;
    sky::Ref<sky::Rigidbody2D> rigid2D;

    static void Reflect(sky::FieldList<windmill>& f);

    void Start() override;
    void OnCollisionEnter2D(const sky::Collision2D& c) override;

    /// The torque of one push (negative: clockwise); 0 until the wheel is known.
    float PushTorque() const { return torque_; }

private:
    sky::Routine push();
    float torque_ = 0;
};
