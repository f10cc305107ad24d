#pragma once
// A simulated body: the object moves by Box2D's world instead of (or as well as) by scripts.
//
// Units: metres, seconds, kilograms; angles and angular velocities in degrees (counter-clockwise
// positive), torques in N·m.
//
// Transform and body stay in step both ways. A script that moves the object's transform (or any
// ancestor's) moves the body before the next physics step; after each step every body that moved
// writes its x, y and turn about the view axis back to the transform (its z and its x and y
// rotations are kept). A body that did not move in the step does not write back, so a kinematic
// body under a moving parent is carried along by the hierarchy.
//
// Setters act on the live Box2D body at once; with the component disabled they only change the
// authored value used when the body is made.
#include "engine/core/reflect.hpp"

#include <vector>

class b2Body;

namespace sky {

class Collider2D;
class PhysicsSystem;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
SKY_ENUM(RigidbodyType2D, {"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2})

/// Force: a push spread over the coming step (N, or N·m for torque). Impulse: an instant change of
/// momentum (N·s, or N·m·s).
enum class ForceMode2D { Force = 0, Impulse = 1 };
SKY_ENUM(ForceMode2D, {"Force", 0}, {"Impulse", 1})

class Rigidbody2D final : public Component {
public:
    RigidbodyType2D BodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    bool IsKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

    float GravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    /// Linear damping, 1/s: each step the velocity is divided by (1 + step * drag).
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    /// Kilograms, above zero. The colliders' shapes decide only the centre of mass and how the
    /// mass is spread (rotational inertia).
    float Mass() const { return mass_; }
    void SetMass(float kg);
    bool FreezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    /// A body that is not simulated takes no part in the world: no motion, no contacts, no queries.
    bool Simulated() const { return simulated_; }
    void SetSimulated(bool on);

    /// m/s of the body's origin.
    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    /// Degrees per second.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    /// The body's place: its object's world x and y, and its angle in degrees. The angle is not
    /// wrapped: a wheel that has turned ten times reads 3600.
    Vec2 Position() const;
    float Rotation() const;
    /// Teleports the body (and its object) at once.
    void SetPosition(Vec2 p);
    void SetRotation(float degrees);
    /// Moves the body to `p` during the next physics step, as a motion (it pushes what is in its
    /// way and drags what is hinged to it) rather than a teleport. The body's own velocity is the
    /// same after the step as before. Kinematic bodies land exactly on `p`.
    void MovePosition(Vec2 p);
    void MoveRotation(float degrees);

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    /// World position of the centre of mass.
    Vec2 WorldCenterOfMass() const;
    /// Velocity (m/s) of a world point that moves with the body.
    Vec2 GetPointVelocity(Vec2 worldPoint) const;
    bool IsAwake() const;
    void WakeUp();
    void Sleep();
    /// True while the body exists in the physics world.
    bool InWorld() const { return body_ != nullptr; }
    /// The colliders attached to this body (its own and its children's), including any refused as
    /// degenerate.
    const std::vector<Collider2D*>& AttachedColliders() const { return colliders_; }
    /// The Box2D body, for the engine's own tools and benchmarks; null while not in the world.
    b2Body* NativeBody() const { return body_; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(FieldList<Rigidbody2D>& f);

private:
    friend class PhysicsSystem;
    bool Refuse(const char* what, bool ok) const;
    b2Body* Live() const; // the body, made first if it is still waiting to be made

    // Authored.
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float mass_ = 1;
    Vec2 velocity_{0, 0};
    float angularVelocity_ = 0; // degrees per second
    bool freezeRotation_ = false;
    bool simulated_ = true;

    // Kept by the physics system.
    PhysicsSystem* system_ = nullptr;
    b2Body* body_ = nullptr;
    int index_ = -1;
    int depth_ = 0;
    bool queued_ = false; // waiting in the system's list of bodies to make
    bool placeRefused_ = false; // its transform was last seen somewhere the world cannot hold
    std::uint64_t syncedRevision_ = 0;
    Vec2 syncedPosition_{0, 0};
    float syncedAngle_ = 0; // radians
    // What writing the pose back needs of the transform, taken when a script last placed it.
    bool flatRotation_ = true; // turned about the view axis only
    float mirrorOffset_ = 0;   // body angle minus the rotation's angle: 0, or pi with y mirrored
    float worldZ_ = 0;
    bool hasMove_ = false, hasMoveRotation_ = false;
    Vec2 moveTarget_{0, 0};
    float moveAngle_ = 0; // radians
    Vec2 savedVelocity_{0, 0};
    float savedAngularVelocity_ = 0;
    std::vector<Collider2D*> colliders_;
};

} // namespace sky
