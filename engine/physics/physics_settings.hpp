#pragma once
// World settings read from the resource folder's ProjectSettings.json, "physics" section:
//
//   "physics": {
//     "gravity": [0, -9.81],                      // m/s², required
//     "ignoreCollisions": [[4, 5], ["Water", "UI"]], // pairs of layers that never touch, by
//                                                   // number (0..31) or by a name of "layers"
//     "velocityIterations": 8, "positionIterations": 3, // solver passes per step (1..100)
//     "queriesHitTriggers": true,                 // point, circle and ray queries see triggers
//     "queriesStartInColliders": true,            // a ray that starts inside a collider hits it
//     "allowSleeping": true                       // resting bodies stop being simulated
//   }
//
// Only "gravity" is required. A bad section is refused whole with one error naming what is wrong,
// and the defaults below are used instead.
#include "engine/core/math.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace sky {

struct PhysicsSettings {
    Vec2 gravity{0, -9.81f};
    /// Bit b of collisionMasks[a] is set when layers a and b collide; kept symmetric.
    std::array<std::uint32_t, 32> collisionMasks;
    int velocityIterations = 8;
    int positionIterations = 3;
    bool queriesHitTriggers = true;
    bool queriesStartInColliders = true;
    bool allowSleeping = true;

    PhysicsSettings() { collisionMasks.fill(0xFFFFFFFFu); }

    /// Layers outside 0..31 are ignored.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool LayersCollide(int a, int b) const;

    /// Reads a whole project settings document (its "physics" section, and "layers" for names).
    /// On bad data returns false, leaves `out` alone and says what is wrong in `error`.
    static bool FromProjectJson(const nlohmann::json& project, PhysicsSettings& out, std::string& error);
    /// ProjectSettings.json of the resource folder; a missing or bad file logs one error (naming
    /// the file and the fault) and yields the defaults.
    static PhysicsSettings LoadProjectSettings();
};

} // namespace sky
