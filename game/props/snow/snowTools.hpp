#pragma once
// Small helpers the snow props share: the level's cameras and helicopter, angles, particle resets.
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particle_system.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"

#include <cmath>
#include <vector>

namespace snow {

/// b − a wrapped into (−180, 180].
inline float DeltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}
/// From a towards b the short way round, by fraction t (clamped to 0..1).
inline float LerpAngle(float a, float b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + DeltaAngle(a, b) * t;
}

/// The camera on the level's late (or main) camera object; outside a level the first camera
/// tagged so in the scene.
inline sky::Camera* LevelCamera(sky::Engine& engine, bool late) {
    sky::GameObject* go = nullptr;
    if (ILevel* level = ILevel::Current()) go = (late ? level->GetLateCamera() : level->GetMainCamera()).Get();
    if (!go) go = engine.FindWithTag(late ? "LateCamera" : "MainCamera");
    return go ? go->GetComponent<sky::Camera>() : nullptr;
}

/// The level's helicopter, or null.
inline helicopterMove* LevelHelicopter() {
    ILevel* level = ILevel::Current();
    return level ? level->GetHelicopter().Get() : nullptr;
}

/// The helicopter a collider belongs to (its own object or one above), or null.
inline helicopterMove* HelicopterOf(sky::GameObject* go) {
    if (!go) return nullptr;
    if (auto* h = go->GetComponent<helicopterMove>()) return h;
    return go->GetComponentInParent<helicopterMove>();
}

/// Routines that must outlive a prop (it may be pooled away mid-way) run on the level; outside a
/// level on the prop itself.
inline sky::Component* Host(sky::Component* self) {
    if (ILevel* level = ILevel::Current())
        if (sky::Component* host = level->RoutineHost()) return host;
    return self;
}

/// The sprite colour of an object (white when it has no sprite).
sky::Color SpriteColor(sky::GameObject* go);

/// Every particle object of a shatter or burst effect: tinted for its next start, switched on and
/// emitting from the start of its cycle.
void StartParticles(const std::vector<sky::Ref<sky::GameObject>>& list, const sky::Color& tint);
/// Back to white, emptied, stopped and switched off, ready for the next hit.
void ResetParticles(const std::vector<sky::Ref<sky::GameObject>>& list);

} // namespace snow
