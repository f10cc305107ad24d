/*
 * Moves an object up and down on a cosine, one phase step per Update. OnEnable takes the rest
 * height and restarts the phase, Start looks up the rigid body if one is to be used, and Update
 * hands the new position to that body or to the transform.
 */
#include "game/water/ObjectFloating.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/rigidbody2d.hpp"

#include <cmath>
#include <string>

void ObjectFloating::Reflect(sky::FieldList<ObjectFloating>& f) {
    f.Field("radian", &ObjectFloating::radian)
        .Field("perRadian", &ObjectFloating::perRadian)
        .Field("radius", &ObjectFloating::radius)
        .Field("forwardSpeed", &ObjectFloating::forwardSpeed)
        .Field("isUseRigid2d", &ObjectFloating::isUseRigid2d)
        .Field("isPrint", &ObjectFloating::isPrint);
}

void ObjectFloating::OnEnable() {
    radian = 0;
    oldPos = GetTransform().Position();
}

void ObjectFloating::Start() {
    if (isUseRigid2d) m_rigid = GetComponent<sky::Rigidbody2D>();
}

void ObjectFloating::Update() {
    radian += perRadian;
    const float c = std::cos(radian);
    float drift = 0;
    if (forwardSpeed != 0) {
        // Ping-pong of time x 0.4 between 0 and forwardSpeed.
        const float length = std::fabs(forwardSpeed);
        const float t = std::fmod(static_cast<float>(sky::Time::GameTime()) * 0.4f, 2 * length);
        // With forwardSpeed 2, t runs from 0 to 4; t 1 and t 3 both give 1.
        drift = (length - std::fabs(t - length)) * (forwardSpeed < 0 ? -1.0f : 1.0f);
    }
    const sky::Vec3 now = GetTransform().Position();
    // The sideways part adds to the current x and so accumulates, while y is set from the rest
    // height.
    const sky::Vec3 target{now.x + drift * sky::Time::FixedDeltaTime(), oldPos.y + c * radius, now.z};
    if (isPrint) sky::Log::Info(std::to_string(c * radius));
    if (isUseRigid2d) {
        if (sky::Rigidbody2D* b = m_rigid.Get()) b->MovePosition({target.x, target.y});
    } else {
        GetTransform().SetPosition(target);
    }
}
