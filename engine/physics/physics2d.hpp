#pragma once
// World queries, answered by the physics system of the running engine (Engine::Current()).
//
// Layer masks select colliders by their object's layer: bit n set = layer n is seen. The default
// mask sees every layer except 2 ("Ignore Raycast"). Whether triggers are seen, and whether a ray
// that starts inside a collider hits it, follow ProjectSettings.json (both on by default). Each
// query first brings the world up to date with what scripts changed since the last step (new or
// moved colliders and bodies). Where several colliders qualify, the one nearest the camera (the
// smallest world z of its object) comes first, then the one made first.
#include "engine/core/math.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace sky {

class Collider2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr; // null: nothing was hit
    Vec2 point{0, 0};               // world, metres
    Vec2 normal{0, 0};              // surface normal at the hit, pointing back along the ray's side
    float distance = 0;             // metres from the origin
    float fraction = 0;             // distance / the ray's length (0 for a zero-length ray)
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// A collider whose shape contains the point, or null.
    static Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask = kDefaultRaycastLayers);
    /// Every such collider, each once.
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, std::uint32_t layerMask = kDefaultRaycastLayers);
    /// A collider that overlaps the circle, or null.
    static Collider2D* OverlapCircle(Vec2 centre, float radius, std::uint32_t layerMask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 centre, float radius,
                                                     std::uint32_t layerMask = kDefaultRaycastLayers);
    /// The first collider along the ray within `distance` metres. A zero direction or a zero
    /// distance tests the origin alone (what lies under a point). A ray starting inside a collider
    /// hits it at distance 0 with the normal facing back along the ray.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                std::uint32_t layerMask = kDefaultRaycastLayers);

    static Vec2 Gravity();
    static void SetGravity(Vec2 gravity);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

} // namespace sky
