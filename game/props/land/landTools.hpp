#pragma once
// Small helpers the land creatures share: tags, the level's helicopter, the level's routine host,
// the cannon switch, and the bounce a cannon shot takes off a bear.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"

namespace land {

/// Cannon shots are moved to this layer once they have bounced off a bear; the level decides what
/// that layer still meets.
inline constexpr int kBouncedShotLayer = 15;
/// The layer a spat-back shot flies on, like the helicopter's own shots.
inline constexpr int kShotLayer = 14;

inline bool HasTag(sky::GameObject* go, const char* tag) { return go && go->Tag() == tag; }
inline bool HasTag(sky::Collider2D* c, const char* tag) { return c && HasTag(c->GetGameObject(), tag); }

/// The level's helicopter; outside a level the object tagged "Player", if it flies one.
inline helicopterMove* FindHelicopter(sky::Engine& engine) {
    if (ILevel* level = ILevel::Current())
        if (helicopterMove* h = level->GetHelicopter().Get()) return h;
    sky::GameObject* player = engine.FindWithTag("Player");
    if (!player) return nullptr;
    if (auto* h = player->GetComponent<helicopterMove>()) return h;
    return player->GetComponentInParent<helicopterMove>();
}

/// Routines that must run on after the creature goes (a roar fading out) live on the level;
/// outside a level on the creature itself.
inline sky::Component* Host(sky::Component* self) {
    if (ILevel* level = ILevel::Current())
        if (sky::Component* host = level->RoutineHost()) return host;
    return self;
}

/// The child may shoot at whatever is in front of the helicopter.
inline void EnableCannon(helicopterMove* heli) {
    if (heli) heli->canShoot = true;
}
/// The cannon is off and the helicopter is the child's to steer and turn again.
inline void ReleaseCannon(helicopterMove* heli) {
    if (!heli) return;
    heli->canShoot = false;
    heli->isNotRotation = false;
    heli->canOperation = true;
}

/// A shot that hit a bear bounces straight back, on the bounced shots' layer.
inline void BounceShot(const sky::Collision2D& c) {
    if (c.gameObject) c.gameObject->SetLayer(kBouncedShotLayer);
    if (c.rigidbody) c.rigidbody->AddForce(-c.rigidbody->Velocity(), sky::ForceMode2D::Impulse);
}

inline float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

} // namespace land
