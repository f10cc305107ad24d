#pragma once
// What components are told when colliders touch, and how they listen.
//
// A component that wants contact calls also derives from ContactListener:
//
//     struct Spikes : sky::Component, sky::ContactListener {
//         void OnTriggerEnter2D(sky::Collider2D* other) override {
//             if (other->Go().CompareTag("Player")) ...
//         }
//     };
//
// Rules (the same for triggers and collisions):
// - Calls are made after the Box2D step of a physics step, never from inside it. Enter comes in the
//   first step that finds two colliders touching, Stay in every later step while they still touch,
//   Exit in the first step that finds them apart. Box2D finds touching pairs at the start of its
//   step, from where the bodies stood before it moves them: a pair that starts (or stops) touching
//   during one step's movement is reported by the next step, 0.02 s later.
// - Both objects are told: the components of the collider's own object and, when the collider sits
//   on a child of its body, the components of the body's object too. Only enabled components of
//   active objects are called.
// - Who listens is looked up once, when the pair begins; a listener added while a pair is already
//   touching hears from the next pair on.
// - A call may destroy anything (Destroy or DestroyImmediate), either object included. When a
//   collider is destroyed, disabled, or its object deactivated, each pair it was in ends at once
//   with an Exit call to the other side, the side that survives; the side going away hears nothing
//   more. A pair whose Enter was never delivered ends silently.
// - At least one side must be a dynamic body: static scenery and kinematic bodies never touch each
//   other, not even through a trigger (a kinematic body moved through a static trigger zone reports
//   nothing). Colliders on bodies joined by a hinge do not touch unless the hinge enables it.
// - A pair is a trigger pair when either collider is a trigger. Changing a collider's trigger flag
//   ends its pairs (Exit) and lets them begin again (Enter) as the new kind.
#include "engine/core/math.hpp"

#include <span>
#include <vector>

namespace sky {

class Collider2D;
class GameObject;
class PhysicsSystem;
class Rigidbody2D;

struct ContactPoint2D {
    Vec2 point{0, 0};         // world position, metres
    Vec2 normal{0, 0};        // unit; points from the other collider towards the receiving one
    float separation = 0;     // metres; negative while the shapes overlap
    float normalImpulse = 0;  // N·s the solver applied along the normal in this step
    float tangentImpulse = 0; // N·s of friction in this step
};

/// One side's view of a touching pair of solid (non-trigger) colliders. Everything in it is valid for
/// the duration of the call only; keep a Ref for anything needed later.
struct Collision2D {
    Collider2D* collider = nullptr;   // the other side's collider
    Rigidbody2D* rigidbody = nullptr; // the other side's body; null when it is static scenery
    GameObject* gameObject = nullptr; // the other collider's object (its tag, its name)
    Collider2D* ownCollider = nullptr;
    Rigidbody2D* ownRigidbody = nullptr;
    /// The other body's linear velocity minus this one's, m/s (a static side counts as still). On
    /// Enter it is taken just before the solver pushed the two apart: the speed of the impact.
    Vec2 relativeVelocity{0, 0};

    /// Where the shapes touch now (empty on Exit). Worked out on first use, since most handlers
    /// never look.
    std::span<const ContactPoint2D> Contacts() const;

private:
    friend class PhysicsSystem;
    const void* pair_ = nullptr; // the system's record of the pair, while the call lasts
    const PhysicsSystem* system_ = nullptr;
    mutable std::vector<ContactPoint2D>* points_ = nullptr;
    mutable bool filled_ = false;
};

/// Mixin for components that want contact and trigger calls. The defaults do nothing; none of them
/// needs to call the base, and the two Stay ones must not be called from an override: the default
/// Stay marks the listener as one that does not take Stay calls, and from then on the system stops
/// making them for it (every pair in contact would call it every step: a sea of column triggers
/// under a floating raft and a hanging rope is a hundred calls a step that nobody hears).
class ContactListener {
public:
    virtual ~ContactListener() = default;
    virtual void OnCollisionEnter2D(const Collision2D& collision) {}
    virtual void OnCollisionStay2D(const Collision2D& collision) { ignoresCollisionStay_ = true; }
    virtual void OnCollisionExit2D(const Collision2D& collision) {}
    virtual void OnTriggerEnter2D(Collider2D* other) {}
    virtual void OnTriggerStay2D(Collider2D* other) { ignoresTriggerStay_ = true; }
    virtual void OnTriggerExit2D(Collider2D* other) {}

private:
    friend class PhysicsSystem;
    bool ignoresCollisionStay_ = false;
    bool ignoresTriggerStay_ = false;
};

} // namespace sky
