/*
 * Answers point, circle and ray queries against the Box2D world, and offers them to game code as
 * static calls. Each static call finds the current engine's physics system and forwards to it, or
 * gives a neutral result when there is none. The system's queries bring the world up to date
 * first, let Box2D's tree pick candidate fixtures, then filter these by layer and trigger setting
 * in a callback. Overlap results are sorted so that the single-result calls can take the first,
 * while a ray keeps its nearest hit.
 */
#include "engine/physics/physics2d.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box2d_glue.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics_system.hpp"

#include <algorithm>

namespace sky {

using namespace physics_detail;

namespace {

// Bit n of the mask admits layer n, so a mask of 4 sees only layer 2. The layer has to lie between
// 0 and 31 for the shift to be defined.
bool Seen(const Collider2D* c, std::uint32_t mask, bool triggers) {
    if (!c) return false;
    if (c->IsTrigger() && !triggers) return false;
    return (mask >> c->Go().Layer()) & 1u;
}

/// Collects the colliders with a fixture whose shape passes `test`, each once.
template <class Test> class Collect final : public b2QueryCallback {
public:
    Collect(std::uint32_t mask, bool triggers, Test test) : mask_(mask), triggers_(triggers), test_(test) {}
    // Returning true keeps Box2D's search going, so rejected fixtures are passed over without
    // ending the query. The duplicate check comes before the shape test because a collider can own
    // several fixtures, and one match is enough.
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        if (!Seen(c, mask_, triggers_)) return true;
        if (std::find(found.begin(), found.end(), c) != found.end()) return true;
        if (!test_(f)) return true;
        found.push_back(c);
        return true;
    }
    std::vector<Collider2D*> found;

private:
    std::uint32_t mask_;
    bool triggers_;
    Test test_;
};

class ClosestRay final : public b2RayCastCallback {
public:
    ClosestRay(std::uint32_t mask, bool triggers) : mask_(mask), triggers_(triggers) {}
    // Box2D reports fixtures in no particular order. Returning the fraction shortens the ray to
    // this hit, so a later report can only be nearer, and the last one stored is the closest.
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider2D* c = ColliderOf(f);
        if (!Seen(c, mask_, triggers_)) return -1; // look through it
        hit = c;
        this->point = V(point);
        this->normal = V(normal);
        this->fraction = fraction;
        return fraction; // only something nearer can replace it
    }
    Collider2D* hit = nullptr;
    Vec2 point{0, 0}, normal{0, 0};
    float fraction = 0;

private:
    std::uint32_t mask_;
    bool triggers_;
};

/// Nearest the camera first (the smallest world z), then the oldest: what lies on top under a
/// finger wins, whatever order Box2D's tree keeps.
void Order(std::vector<Collider2D*>& found) {
    // Depths are read once per collider before sorting, so comparisons need no transform lookups.
    // Colliders at z 0 with id 5, z -1 with id 9 and z 0 with id 3 come out as 9, 3, 5.
    std::vector<std::pair<float, Collider2D*>> keyed;
    keyed.reserve(found.size());
    for (auto* c : found) keyed.push_back({c->GetTransform().Position().z, c});
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second->InstanceId() < b.second->InstanceId();
    });
    for (std::size_t i = 0; i < found.size(); ++i) found[i] = keyed[i].second;
}

/// Stands in for "as far as anything can be" in a ray without a distance.
constexpr float kLongestRay = 2.0f * shape::kMaxCoordinate;

} // namespace

// ---- the system's queries -------------------------------------------------------------------------

std::vector<Collider2D*> PhysicsSystem::OverlapPointAll(Vec2 point, std::uint32_t mask) {
    // Transforms may have moved since the last physics step, and the query has to see the shapes
    // where the objects are now.
    SyncTransforms();
    if (!shape::Finite(point)) return {};
    b2Vec2 p = B(point);
    auto test = [p](b2Fixture* f) { return f->TestPoint(p); };
    Collect<decltype(test)> cb(mask, settings_.queriesHitTriggers, test);
    // The tiny box only gathers candidates from the tree; TestPoint decides on the exact point, so
    // the margin does not widen the result.
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&cb, box);
    Order(cb.found);
    return cb.found;
}

Collider2D* PhysicsSystem::OverlapPoint(Vec2 point, std::uint32_t mask) {
    auto all = OverlapPointAll(point, mask);
    return all.empty() ? nullptr : all.front();
}

namespace {
std::vector<Collider2D*> CircleQuery(b2World& world, Vec2 centre, float radius, std::uint32_t mask, bool triggers) {
    b2CircleShape circle;
    circle.m_p = B(centre);
    circle.m_radius = radius;
    b2Transform identity;
    identity.SetIdentity();
    // The circle already holds its centre in world coordinates, hence the identity transform on
    // its side. Every child of the shape is tried, and one overlap is enough.
    auto test = [&](b2Fixture* f) {
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i)
            if (b2TestOverlap(&circle, 0, f->GetShape(), i, identity, f->GetBody()->GetTransform())) return true;
        return false;
    };
    Collect<decltype(test)> cb(mask, triggers, test);
    b2AABB box;
    // A centre of (1, 2) and radius 0.5 give a box from (0.5, 1.5) to (1.5, 2.5). Shapes that only
    // touch its corners are rejected by the overlap test.
    box.lowerBound = B(centre - Vec2(radius));
    box.upperBound = B(centre + Vec2(radius));
    world.QueryAABB(&cb, box);
    Order(cb.found);
    return cb.found;
}
} // namespace

Collider2D* PhysicsSystem::OverlapCircle(Vec2 centre, float radius, std::uint32_t mask) {
    auto all = OverlapCircleAll(centre, radius, mask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> PhysicsSystem::OverlapCircleAll(Vec2 centre, float radius, std::uint32_t mask) {
    SyncTransforms();
    if (!shape::Finite(centre) || !std::isfinite(radius) || radius < 0) return {};
    // A zero radius becomes a point test, so edge colliders, which contain no points, are not
    // found by it.
    if (radius == 0) return OverlapPointAll(centre, mask);
    return CircleQuery(*world_, centre, radius, mask, settings_.queriesHitTriggers);
}

RaycastHit2D PhysicsSystem::Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t mask) {
    RaycastHit2D hit;
    // An infinite distance is allowed and shortened further down; NaN and negative distances
    // return an empty hit.
    if (!shape::Finite(origin) || !std::isfinite(direction.x) || !std::isfinite(direction.y) || std::isnan(distance) ||
        distance < 0)
        return hit;
    float len = glm::length(direction);
    // Box2D refuses a ray whose ends coincide, so anything shorter than a micrometre is a point.
    if (!(len > 0) || distance < 1e-6f) {
        // A ray of no length asks what lies under a point.
        hit.collider = OverlapPoint(origin, mask);
        // The point is filled in even when nothing lies there, so callers must look at the
        // collider to know whether there was a hit.
        hit.point = origin;
        return hit;
    }
    // With a unit direction, reach is measured in world units whatever the length of the vector
    // passed in.
    Vec2 dir = direction / len;
    if (settings_.queriesStartInColliders) {
        if (Collider2D* inside = OverlapPoint(origin, mask)) {
            hit.collider = inside;
            hit.point = origin;
            // A ray starting inside a collider has no surface to report, so the normal faces back
            // along the ray; distance and fraction keep their defaults.
            hit.normal = -dir;
            return hit;
        }
    } else {
        // The other branch is brought up to date by OverlapPoint; here nothing has done it yet,
        // and the ray would meet old positions.
        SyncTransforms();
    }
    // Box2D needs a finite end point, so an infinite distance is cut to the longest useful ray.
    float reach = std::min(distance, kLongestRay);
    ClosestRay cb(mask, settings_.queriesHitTriggers);
    world_->RayCast(&cb, B(origin), B(origin + dir * reach));
    if (!cb.hit) return hit;
    hit.collider = cb.hit;
    hit.point = cb.point;
    hit.normal = cb.normal;
    hit.distance = cb.fraction * reach;
    // Over a distance of 10, a hit at 0.25 gives a distance of 2.5 and a fraction of 0.25.
    // Dividing by an infinite distance would always give 0, so the fraction of the shortened ray
    // is kept.
    hit.fraction = std::isinf(distance) ? cb.fraction : hit.distance / distance;
    return hit;
}

// ---- the facade -----------------------------------------------------------------------------------

namespace {
PhysicsSystem* Current() {
    Engine* e = Engine::Current();
    PhysicsSystem* s = e ? PhysicsSystem::Find(*e) : nullptr;
    if (!s) {
        // The flag is static, so the warning appears once per run, however many calls find no
        // system.
        static bool warned = false;
        if (!warned) Log::Warning("Physics2D: no PhysicsSystem is installed; queries find nothing");
        warned = true;
    }
    return s;
}
} // namespace

Collider2D* Physics2D::OverlapPoint(Vec2 point, std::uint32_t layerMask) {
    auto* s = Current();
    return s ? s->OverlapPoint(point, layerMask) : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, std::uint32_t layerMask) {
    auto* s = Current();
    return s ? s->OverlapPointAll(point, layerMask) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapCircle(Vec2 centre, float radius, std::uint32_t layerMask) {
    auto* s = Current();
    return s ? s->OverlapCircle(centre, radius, layerMask) : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 centre, float radius, std::uint32_t layerMask) {
    auto* s = Current();
    return s ? s->OverlapCircleAll(centre, radius, layerMask) : std::vector<Collider2D*>{};
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask) {
    auto* s = Current();
    return s ? s->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

Vec2 Physics2D::Gravity() {
    auto* s = Current();
    // Without a system this reports ordinary downward gravity, and a value passed to SetGravity is
    // dropped rather than remembered for later.
    return s ? s->Gravity() : Vec2(0, -9.81f);
}

void Physics2D::SetGravity(Vec2 gravity) {
    if (auto* s = Current()) s->SetGravity(gravity);
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (auto* s = Current()) s->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
    auto* s = Current();
    return s ? s->GetIgnoreLayerCollision(layerA, layerB) : false;
}

} // namespace sky
