#pragma once
// Small helpers the breakables share: the level's helicopter and main camera, and the triangle wave
// the kept pieces bob by.
#include "engine/core/engine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/player/ILevel.hpp"

#include <cmath>

namespace breakables {

/// Goes 0 → length → 0 as t grows, length per unit of t.
inline float PingPong(float t, float length) {
    if (length <= 0) return 0;
    float m = std::fmod(t, 2 * length);
    if (m < 0) m += 2 * length;
    return m <= length ? m : 2 * length - m;
}

/// The object's own 2D body, or null.
inline sky::Rigidbody2D* BodyOf(sky::GameObject* go) { return go ? go->GetComponent<sky::Rigidbody2D>() : nullptr; }

} // namespace breakables
