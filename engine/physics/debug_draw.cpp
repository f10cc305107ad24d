// The physics debug view: outlines drawn through the abstract DrawList (no render library needed).
#include "engine/physics/box2d_glue.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/draw.hpp"

#include <cmath>

namespace sky {

using namespace physics_detail;

namespace {

constexpr Color kDynamic{0.45f, 1.0f, 0.45f, 1};
constexpr Color kKinematic{0.45f, 0.8f, 1.0f, 1};
constexpr Color kStatic{0.2f, 0.6f, 0.2f, 1};
constexpr Color kSleeping{0.6f, 0.6f, 0.6f, 1};
constexpr Color kTrigger{1.0f, 0.6f, 0.1f, 1};
constexpr Color kJoint{0.3f, 0.5f, 1.0f, 1};

/// Lines as thin quads, gathered into one batch of untextured triangles.
class Lines {
public:
    explicit Lines(float width) : half_(width * 0.5f) {}
    void Add(Vec2 a, Vec2 b, float z, const Color& c) {
        Vec2 d = b - a;
        float len = glm::length(d);
        // A segment whose ends coincide has no direction, and dividing by its length would put NaN
        // corners in the batch.
        if (len <= 0) return;
        // From (0,0) to (2,0) with half_ at 0.01, n is (0, 0.01) and e is (0.01, 0), so the quad
        // runs from (-0.01, -0.01) to (2.01, 0.01).
        Vec2 n = Vec2(-d.y, d.x) / len * half_;
        // Stretch a little past the ends so corners of outlines close.
        Vec2 e = d / len * half_;
        // Taken before the four corners are pushed, so the indices point at this quad: the second
        // line has base 4 and uses 4, 5, 6, 4, 6, 7.
        int base = static_cast<int>(vertices.size());
        for (Vec2 p : {a - e - n, b + e - n, b + e + n, a - e + n}) vertices.push_back({Vec3(p, z), c, {0, 0}});
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    }
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;

private:
    float half_;
};

} // namespace

void PhysicsSystem::DrawDebug(DrawList& out) const {
    if (colliders_.empty() && joints_.empty()) return;
    // The scale is measured at one place, the first collider or the world origin when there are
    // only joints, and that one width serves the whole batch.
    Vec3 probe(0, 0, 0);
    if (!colliders_.empty()) probe = colliders_.front()->GetTransform().Position();
    float ppu = out.PixelsPerUnit(probe);
    // At 100 pixels per unit a line is 0.015 units wide; a scale of zero or less takes the fixed
    // width instead of dividing by it.
    Lines lines(ppu > 0 ? 1.5f / ppu : 0.02f); // about one and a half pixels wide

    for (const Collider2D* c : colliders_) {
        float z = c->GetTransform().Position().z;
        // A collider that is not in the world has no fixtures and draws nothing. One with several
        // fixtures shows the outline of each piece, inner edges included.
        for (const b2Fixture* f : c->fixtures_) {
            const b2Body* body = f->GetBody();
            Color col = kStatic;
            // Tested before the body type, so a trigger keeps its own colour even on a sleeping or
            // kinematic body.
            if (f->IsSensor()) col = kTrigger;
            else if (body->GetType() == b2_dynamicBody) col = body->IsAwake() ? kDynamic : kSleeping;
            else if (body->GetType() == b2_kinematicBody) col = kKinematic;
            const b2Transform& xf = body->GetTransform();
            const b2Shape* s = f->GetShape();
            switch (s->GetType()) {
            case b2Shape::e_polygon: {
                auto* p = static_cast<const b2PolygonShape*>(s);
                for (int i = 0; i < p->m_count; ++i)
                    lines.Add(V(b2Mul(xf, p->m_vertices[i])), V(b2Mul(xf, p->m_vertices[(i + 1) % p->m_count])), z, col);
                break;
            }
            case b2Shape::e_circle: {
                auto* ci = static_cast<const b2CircleShape*>(s);
                Vec2 centre = V(b2Mul(xf, ci->m_p));
                constexpr int kSegments = 24;
                for (int i = 0; i < kSegments; ++i) {
                    // Each step turns 15 degrees, and the last one ends at a full turn, which
                    // closes the circle.
                    float a0 = 2 * kPi * i / kSegments, a1 = 2 * kPi * (i + 1) / kSegments;
                    lines.Add(centre + ci->m_radius * Vec2(std::cos(a0), std::sin(a0)),
                              centre + ci->m_radius * Vec2(std::cos(a1), std::sin(a1)), z, col);
                }
                // A spoke shows how the body has turned.
                lines.Add(centre, centre + ci->m_radius * V(xf.q.GetXAxis()), z, col);
                break;
            }
            case b2Shape::e_edge: {
                auto* e = static_cast<const b2EdgeShape*>(s);
                lines.Add(V(b2Mul(xf, e->m_vertex1)), V(b2Mul(xf, e->m_vertex2)), z, col);
                break;
            }
            default: break;
            }
        }
    }
    for (const HingeJoint2D* j : joints_) {
        if (!j->joint_) continue;
        float z = j->GetTransform().Position().z;
        Vec2 a = V(j->joint_->GetAnchorA()), b = V(j->joint_->GetAnchorB());
        Vec2 ca = V(j->joint_->GetBodyA()->GetPosition()), cb = V(j->joint_->GetBodyB()->GetPosition());
        // The line from a body's origin to its pivot is left out for anchorBody_; GetPosition
        // gives the origin, not the centre of mass.
        if (j->joint_->GetBodyA() != anchorBody_) lines.Add(ca, a, z, kJoint);
        lines.Add(cb, b, z, kJoint);
        // The two pivots coincide while the joint holds, so this line only becomes visible when
        // the solver lets them drift apart.
        lines.Add(a, b, z, kJoint);
        constexpr float kCross = 0.06f;
        // The cross has a fixed size in world units, 0.12 from tip to tip, so unlike the line
        // width it grows and shrinks with the zoom.
        lines.Add(b - Vec2(kCross, 0), b + Vec2(kCross, 0), z, kJoint);
        lines.Add(b - Vec2(0, kCross), b + Vec2(0, kCross), z, kJoint);
    }
    if (!lines.indices.empty()) out.AddTriangles(TexturePtr(), lines.vertices, lines.indices);
}

} // namespace sky
