#pragma once
// A hinge (revolute joint) between this object's body and another body, or a fixed point in the
// world when `connectedBody` is not set. Rope and ladder links are chains of these.
//
// The joint exists in Box2D only while the component is enabled and active and both bodies are in
// the world: disabling it destroys the Box2D joint, enabling it makes a new one (before the next
// physics step, or at once when a query or a body call needs the world up to date).
//
// Angles are degrees. jointAngle, the limits and the motor speed all measure this body's turn
// relative to the connected body (or the world), counted from the pose the two had when the joint
// was first set up (Awake, or SetConnectedBody): that pose reads 0 whatever the bodies' own angles.
// Because that reference is kept, switching a hinge off and on again never moves its limits.
#include "engine/core/reflect.hpp"
#include "engine/physics/rigidbody2d.hpp"

class b2RevoluteJoint;

namespace sky {

class PhysicsSystem;

class HingeJoint2D final : public Component {
public:
    /// The other body; empty = a fixed point in the world. A body that has been destroyed breaks the
    /// joint (it does not fall back to the world).
    Rigidbody2D* ConnectedBody() const { return connectedBody_.Get(); }
    /// Sets the other body and takes the current pose as the new reference (and, with
    /// autoConfigureConnectedAnchor, the current anchor place).
    void SetConnectedBody(Rigidbody2D* body);
    /// Pivot in this object's own space.
    Vec2 Anchor() const { return anchor_; }
    void SetAnchor(Vec2 anchor);
    /// Pivot in the connected object's own space, or in the world without a connected body.
    Vec2 ConnectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vec2 anchor);
    bool AutoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }

    bool UseLimits() const { return useLimits_; }
    void SetUseLimits(bool on);
    float LowerAngle() const { return lowerAngle_; }
    float UpperAngle() const { return upperAngle_; }
    /// Degrees; a lower limit above the upper one is refused with a warning.
    void SetLimits(float lower, float upper);

    bool UseMotor() const { return useMotor_; }
    void SetUseMotor(bool on);
    float MotorSpeed() const { return motorSpeed_; } // degrees per second
    float MaxMotorTorque() const { return maxMotorTorque_; } // N·m
    void SetMotor(float speedDegreesPerSecond, float maxTorque);

    /// Whether the two hinged bodies may still collide with each other.
    bool EnableCollision() const { return enableCollision_; }

    /// The current angle in degrees (from the live joint, or from the transforms while it has none).
    float JointAngle() const;
    /// Degrees per second; 0 without a live joint.
    float JointSpeed() const;
    /// True while the Box2D joint exists.
    bool InWorld() const { return joint_ != nullptr; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(FieldList<HingeJoint2D>& f);

private:
    friend class PhysicsSystem;
    void CaptureReference();
    void Rebuild();

    // Authored.
    Ref<Rigidbody2D> connectedBody_;
    Vec2 anchor_{0, 0};
    Vec2 connectedAnchor_{0, 0};
    bool autoConfigureConnectedAnchor_ = true;
    bool enableCollision_ = false;
    bool useLimits_ = false;
    float lowerAngle_ = 0;
    float upperAngle_ = 359;
    bool useMotor_ = false;
    float motorSpeed_ = 0;
    float maxMotorTorque_ = 10000;

    // Kept by the physics system.
    PhysicsSystem* system_ = nullptr;
    b2RevoluteJoint* joint_ = nullptr;
    int index_ = -1;
    float referenceAngle_ = 0; // radians
    bool referenceCaptured_ = false;
    bool warned_ = false;
};

} // namespace sky
