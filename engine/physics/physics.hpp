#pragma once
// The physics piece: 2D rigid bodies, colliders and triggers, hinges, queries and contact calls, on
// Box2D 2.4. Game code includes this header.
//
//     sky::RegisterPhysicsComponents();                                   // once, with the others
//     engine.AddSystem(std::make_unique<sky::PhysicsSystem>(engine));      // once per engine
//     auto* rb = go->AddComponent<sky::Rigidbody2D>();
//     go->AddComponent<sky::CircleCollider2D>()->SetRadius(0.3f);
//     rb->AddForce({0, 20}, sky::ForceMode2D::Impulse);
//     if (auto hit = sky::Physics2D::Raycast(from, {0, -1}, 10)) ...
//
// World units are metres; one physics step is the engine's fixed step (0.02 s).
#include "engine/physics/collider2d.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/physics_settings.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace sky {

/// Registers the physics component types: "Rigidbody2D", "BoxCollider2D", "CircleCollider2D",
/// "PolygonCollider2D", "EdgeCollider2D" and "HingeJoint2D" (and "Collider2D", the common base,
/// for references).
void RegisterPhysicsComponents();

} // namespace sky
