/*
 * Keeps a hinge's authored settings and carries changes to the Box2D joint that the physics system
 * makes for it. Enabling hands the component to the system and disabling takes it back, while
 * Awake records the reference angle that later readings are measured from. Changes to the body or
 * the anchors go through Rebuild, which notifies the system; limits and motor settings are applied
 * straight to a live joint. Settings are stored in degrees and converted to radians on the way to
 * Box2D.
 */
#include "engine/physics/hinge_joint2d.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box2d_glue.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody2d.hpp"

#include <cmath>

namespace sky {

using namespace physics_detail;

void HingeJoint2D::Reflect(FieldList<HingeJoint2D>& f) {
    f.Field("connectedBody", &HingeJoint2D::connectedBody_)
        .Field("anchor", &HingeJoint2D::anchor_)
        .Field("connectedAnchor", &HingeJoint2D::connectedAnchor_)
        .Field("autoConfigureConnectedAnchor", &HingeJoint2D::autoConfigureConnectedAnchor_)
        .Field("enableCollision", &HingeJoint2D::enableCollision_)
        .Field("useLimits", &HingeJoint2D::useLimits_)
        .Field("lowerAngle", &HingeJoint2D::lowerAngle_)
        .Field("upperAngle", &HingeJoint2D::upperAngle_)
        .Field("useMotor", &HingeJoint2D::useMotor_)
        .Field("motorSpeed", &HingeJoint2D::motorSpeed_)
        .Field("maxMotorTorque", &HingeJoint2D::maxMotorTorque_);
}

void HingeJoint2D::Awake() {
    // The authored pose (the scene as loaded, before any script moved the links) is the reference.
    CaptureReference();
}

void HingeJoint2D::OnEnable() {
    if (auto* s = PhysicsSystem::Find(GetEngine())) s->AddJoint(this);
}

void HingeJoint2D::OnDisable() {
    if (system_) system_->RemoveJoint(this);
}

// Stores this object's angle minus the other's: at 30 and 10 degrees the reference is 20, and that
// pose then reads as 0. Without a connected body the other angle is 0, so the reference is the
// object's own world angle.
void HingeJoint2D::CaptureReference() {
    Affine2 own = WorldOf(GetGameObject());
    Rigidbody2D* other = connectedBody_.Get();
    float otherAngle = other ? FrameAngle(WorldOf(other->GetGameObject())) : 0.0f;
    referenceAngle_ = FrameAngle(own) - otherAngle;
    referenceCaptured_ = true;
    // The pivot goes through world space into the connected object's space, so both anchors name
    // the same place in the current pose.
    if (autoConfigureConnectedAnchor_) {
        Vec2 w = own.Apply(anchor_);
        connectedAnchor_ = other ? WorldOf(other->GetGameObject()).Inverse().Apply(w) : w;
    }
}

void HingeJoint2D::Rebuild() {
    warned_ = false;
    if (system_) system_->JointChanged(this);
}

// The new body must be stored first, because CaptureReference reads connectedBody_ for both the
// angle and the anchor.
void HingeJoint2D::SetConnectedBody(Rigidbody2D* body) {
    connectedBody_ = Ref<Rigidbody2D>(body);
    CaptureReference();
    Rebuild();
}

void HingeJoint2D::SetAnchor(Vec2 anchor) {
    if (!shape::Finite(anchor)) {
        Log::Warning(Go().Path() + ": HingeJoint2D refused an anchor that is not a finite number");
        return;
    }
    anchor_ = anchor;
    // Only the connected anchor follows the new pivot. The reference angle is left alone, so
    // moving the pivot does not shift the zero of the limits.
    if (autoConfigureConnectedAnchor_) {
        Vec2 w = WorldOf(GetGameObject()).Apply(anchor_);
        Rigidbody2D* other = connectedBody_.Get();
        connectedAnchor_ = other ? WorldOf(other->GetGameObject()).Inverse().Apply(w) : w;
    }
    Rebuild();
}

void HingeJoint2D::SetConnectedAnchor(Vec2 anchor) {
    if (!shape::Finite(anchor)) {
        Log::Warning(Go().Path() + ": HingeJoint2D refused a connected anchor that is not a finite number");
        return;
    }
    connectedAnchor_ = anchor;
    // Left on, the next SetAnchor or SetConnectedBody would overwrite the anchor given here.
    autoConfigureConnectedAnchor_ = false;
    Rebuild();
}

void HingeJoint2D::SetUseLimits(bool on) {
    useLimits_ = on;
    // Loaded fields do not pass through the check in SetLimits, so the lower angle can still be
    // above the upper one here; the limit then stays off in the joint although useLimits_ is kept.
    if (joint_) joint_->EnableLimit(on && lowerAngle_ <= upperAngle_);
}

void HingeJoint2D::SetLimits(float lower, float upper) {
    if (!std::isfinite(lower) || !std::isfinite(upper) || lower > upper) {
        Log::Warning(Go().Path() + ": HingeJoint2D refused the limits " + std::to_string(lower) + " .. " +
                     std::to_string(upper) + " (the lower one must not be above the upper one)");
        return;
    }
    lowerAngle_ = lower;
    upperAngle_ = upper;
    if (joint_) {
        // The live joint is changed in place, without a rebuild: limits of -90 and 90 degrees
        // arrive as about -1.571 and 1.571 radians.
        joint_->SetLimits(lower * kDegToRad, upper * kDegToRad);
        joint_->EnableLimit(useLimits_);
    }
}

void HingeJoint2D::SetUseMotor(bool on) {
    useMotor_ = on;
    if (joint_) joint_->EnableMotor(on);
}

void HingeJoint2D::SetMotor(float speed, float maxTorque) {
    if (!std::isfinite(speed) || !std::isfinite(maxTorque) || maxTorque < 0) {
        Log::Warning(Go().Path() + ": HingeJoint2D refused a motor speed or torque that is not a finite number "
                                   "(or a negative torque)");
        return;
    }
    motorSpeed_ = speed;
    maxMotorTorque_ = maxTorque;
    if (joint_) {
        joint_->SetMotorSpeed(speed * kDegToRad);
        joint_->SetMaxMotorTorque(maxTorque);
    }
}

// Without a live joint the angle comes from the transforms: at 50 and 10 degrees with a reference
// of 20 it reads 20. That path is wrapped, while Box2D's own angle keeps counting past a full
// turn.
float HingeJoint2D::JointAngle() const {
    if (joint_) return joint_->GetJointAngle() * kRadToDeg;
    Rigidbody2D* other = connectedBody_.Get();
    float otherAngle = other ? FrameAngle(WorldOf(other->GetGameObject())) : 0.0f;
    return WrapRadians(FrameAngle(WorldOf(GetGameObject())) - otherAngle - referenceAngle_) * kRadToDeg;
}

float HingeJoint2D::JointSpeed() const { return joint_ ? joint_->GetJointSpeed() * kRadToDeg : 0.0f; }

} // namespace sky
