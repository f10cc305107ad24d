#pragma once
// Small helpers the fire and water-jet props share: who the player is, the level's helicopter and
// finger, the level's routine host, and the angle arithmetic of the turning props.
#include "engine/core/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"

#include <cmath>

namespace fire {

inline bool IsPlayer(sky::Collider2D* other) { return other && other->GetGameObject()->Tag() == "Player"; }

/// The helicopter a collider belongs to (its own object or one above), or null.
inline helicopterMove* HelicopterOf(sky::GameObject* go) {
    if (!go) return nullptr;
    if (auto* h = go->GetComponent<helicopterMove>()) return h;
    return go->GetComponentInParent<helicopterMove>();
}

/// The level's helicopter, or null outside a level.
inline helicopterMove* LevelHelicopter() {
    ILevel* level = ILevel::Current();
    return level ? level->GetHelicopter().Get() : nullptr;
}

/// The touch helper that switches the child's control: the helicopter's own, else the level's.
inline sky::Ref<FingerHelper> FingerOf(helicopterMove* heli) {
    sky::Ref<FingerHelper> f = heli ? heli->fingerHelper : sky::Ref<FingerHelper>();
    if (!f)
        if (ILevel* level = ILevel::Current()) f = level->GetFingerHelper();
    return f;
}

/// Routines that must finish even when the prop goes away run on the level; outside a level on
/// the prop itself.
inline sky::Component* Host(sky::Component* self) {
    if (ILevel* level = ILevel::Current())
        if (sky::Component* host = level->RoutineHost()) return host;
    return self;
}

inline float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

/// b − a wrapped into (−180, 180].
inline float DeltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

/// The z angle (degrees) that turns the up vector (0, 1) into (x, y).
inline float UpTo(float x, float y) { return std::atan2(-x, y) * 57.29577951308232f; }
/// The z angle (degrees) that turns the right vector (1, 0) into (x, y).
inline float RightTo(float x, float y) { return std::atan2(y, x) * 57.29577951308232f; }

inline sky::Quat ZRotation(float degrees) { return sky::QuatFromEuler(sky::Vec3(0, 0, degrees)); }

/// Goes 0 → length → 0 as t grows, length per unit of t.
inline float PingPong(float t, float length) {
    if (length <= 0) return 0;
    float m = std::fmod(t, 2 * length);
    if (m < 0) m += 2 * length;
    return m <= length ? m : 2 * length - m;
}

} // namespace fire
