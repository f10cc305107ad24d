#pragma once
// Small helpers the sea creatures share: facing, angles, the level's routine host and helicopter.
#include "engine/core/engine.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"

#include <cmath>

namespace sea {

/// A creature faces right unturned and left turned half round about the vertical axis.
inline void Face(sky::GameObject* go, bool right) {
    if (go) go->GetTransform().SetLocalEulerAngles(sky::Vec3(0, right ? 0.0f : 180.0f, 0));
}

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
inline float Lerp(float a, float b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
}
inline sky::Vec3 Lerp(const sky::Vec3& a, const sky::Vec3& b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
}
inline float Distance2D(const sky::Vec3& a, const sky::Vec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// Routines that must outlive the creature run on the level; outside a level on the creature.
inline sky::Component* Host(sky::Component* self) {
    if (ILevel* level = ILevel::Current())
        if (sky::Component* host = level->RoutineHost()) return host;
    return self;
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

} // namespace sea
