#pragma once
// Internal to the physics piece: conversions between the engine's types and Box2D's. Not for
// inclusion outside engine/physics.
#include "engine/core/object.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/physics/shape.hpp"

#include <box2d/box2d.h>

namespace sky {
class Collider2D;

namespace physics_detail {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

inline b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
inline Vec2 V(const b2Vec2& v) { return {v.x, v.y}; }

inline Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

/// An object's placement flattened onto the play plane.
inline Affine2 WorldOf(GameObject* go) { return Affine2::FromMatrix(go->GetTransform().LocalToWorld()); }
/// The rigid frame a body on this object takes: the object's world origin, turned by FrameAngle.
inline Affine2 FrameOf(GameObject* go) {
    Affine2 w = WorldOf(go);
    return Affine2::Pose(w.t, FrameAngle(w));
}
inline int DepthOf(const GameObject* go) {
    int d = 0;
    for (const GameObject* g = go->Parent(); g; g = g->Parent()) ++d;
    return d;
}
inline b2BodyType BodyTypeOf(RigidbodyType2D t) {
    switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
    }
}

} // namespace physics_detail
} // namespace sky
