/*
 * Turns `Speed` into one torque and applies it to the wheel's body over and over. Start checks the
 * wheel, works out the torque, gives the first push and starts `push` for the rest. If the wheel
 * is unfit, Start disables the component instead and no routine runs.
 */
#include "game/props/wind/windmill.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

#include <cmath>

void windmill::Reflect(sky::FieldList<windmill>& f) {
    f.Field("Wheels", &windmill::Wheels).Field("Speed", &windmill::Speed).Field("AddTorqueTime", &windmill::AddTorqueTime);
}

void windmill::Start() {
    sky::GameObject* wheel = Wheels.Get();
    if (!wheel) {
        SetEnabled(false);
        return;
    }
    rigid2D = wheel->GetComponent<sky::Rigidbody2D>();
    auto* circle = wheel->GetComponent<sky::CircleCollider2D>();
    // The scale enlarges the collider, and a mirrored wheel has a negative one: radius 0.5 at
    // scale -2 gives 1.
    const float r = circle ? circle->Radius() * std::fabs(wheel->GetTransform().LossyScale().x) : 0;
    // The push is divided by the radius: a wheel without one would be pushed without limit.
    if (!rigid2D || !(r > 0)) {
        sky::Log::Warning("windmill " + Go().Name() + ": its wheel " + wheel->Name() +
                          " needs a rigid body and a circle collider with a radius; it stands still");
        SetEnabled(false);
        return;
    }
    // With `Speed` 10, a 0.02 s step and radius 0.5 this is -2 * 10 * 0.02 / 0.5 = -0.8.
    torque_ = -2 * Speed * sky::Time::FixedDeltaTime() / r;
    rigid2D->AddTorque(torque_, sky::ForceMode2D::Impulse);
    StartRoutine(push());
}

sky::Routine windmill::push() {
    while (true) {
        co_await sky::WaitSeconds{AddTorqueTime};
        if (sky::Rigidbody2D* rb = rigid2D.Get()) rb->AddTorque(torque_, sky::ForceMode2D::Force);
    }
}

void windmill::OnCollisionEnter2D(const sky::Collision2D& c) {
    if (c.gameObject) sky::Log::Info(c.gameObject->Name());
}
