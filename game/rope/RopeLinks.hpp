#pragma once
// Small steps shared by the winch components: a link is a child object with a 2D body and one or
// more hinges, placed in its strand parent's space. Targets are x-y points with z 0.
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/core/zuvTool.hpp"

#include <cmath>
#include <vector>

namespace rope_links {

inline sky::Vec3 Local(const sky::Rigidbody2D* rb) { return rb->GetTransform().LocalPosition(); }

/// One step of `step` from the link's local position towards (x, y, 0).
inline void StepTowards(sky::Rigidbody2D* rb, float x, float y, float step) {
    rb->GetTransform().SetLocalPosition(zuvTool::TargetMove(Local(rb), sky::Vec3(x, y, 0), step));
}

/// Every hinge of the link on or off.
inline void SetHinges(sky::Rigidbody2D* rb, bool on) {
    for (auto* h : rb->Go().GetComponents<sky::HingeJoint2D>()) h->SetEnabled(on);
}

/// Still, kinematic, hinges off and no gravity: the link goes wherever a script puts it.
inline void Freeze(sky::Rigidbody2D* rb, bool allHinges) {
    rb->SetVelocity(sky::Vec2(0, 0));
    rb->SetAngularVelocity(0);
    rb->SetBodyType(sky::RigidbodyType2D::Kinematic);
    if (allHinges) SetHinges(rb, false);
    else if (auto* h = rb->GetComponent<sky::HingeJoint2D>()) h->SetEnabled(false);
    rb->SetGravityScale(0);
}

/// Turns the link to `angle` (world degrees about the view axis). Through the transform rather than
/// the body: a link moved by a script this step has a body that still stands where it was, and
/// turning the body would put the link back there.
inline void TurnTo(sky::Rigidbody2D* rb, float angle) { rb->GetTransform().SetEulerAngles(sky::Vec3(0, 0, angle)); }

/// Dynamic again, turned to `angle` (world degrees about the view axis), hinges on, gravity 1.
inline void Release(sky::Rigidbody2D* rb, float angle, bool allHinges) {
    rb->SetBodyType(sky::RigidbodyType2D::Dynamic);
    TurnTo(rb, angle);
    if (allHinges) SetHinges(rb, true);
    else if (auto* h = rb->GetComponent<sky::HingeJoint2D>()) h->SetEnabled(true);
    rb->SetGravityScale(1);
}

/// The physics step length (what every step of these routines moves by).
inline float Step() { return sky::Time::FixedDeltaTime(); }

/// Whether a local y rotation reads as turned round (180 degrees, either sign).
inline bool FacesBack(const sky::Transform& t) { return std::fabs(std::fabs(t.LocalEulerAngles().y) - 180.0f) < 0.5f; }

inline float DistanceXY(const sky::Vec3& a, const sky::Vec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// Linear interpolation of the local x-y towards (x, y) with factor k, z kept.
inline sky::Vec3 LerpXY(const sky::Vec3& from, float x, float y, float k) {
    return sky::Vec3(from.x + (x - from.x) * k, from.y + (y - from.y) * k, from.z);
}

} // namespace rope_links
