/*
 * Joins colliders to the physics world and turns their size, radius or points, plus offset, into
 * shape pieces in the body's frame. Enabling hands a collider to the PhysicsSystem; from then on a
 * setter stores its value and, while system_ is set, reports the change as one of geometry,
 * trigger flag or material. The BuildPieces overrides validate the fields, map them through toBody
 * and pass the result to the shape helpers, returning false with a phrase in `problem` on refusal.
 * Queries read the Box2D fixtures in fixtures_, so a collider without fixtures overlaps nothing
 * and has no bounds.
 */
#include "engine/physics/collider2d.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box2d_glue.hpp"
#include "engine/physics/physics_system.hpp"

#include <cmath>

namespace sky {

using namespace physics_detail;

// ---- Collider2D -----------------------------------------------------------------------------------

void Collider2D::OnEnable() {
    if (auto* s = PhysicsSystem::Find(GetEngine())) {
        s->AddCollider(this);
    } else {
        // Shared by all colliders, so a run without physics logs one warning, naming the first
        // collider enabled, rather than one for each.
        static bool warned = false;
        if (!warned) Log::Warning(Go().Path() + ": " + TypeName() + " has no physics world to join (no PhysicsSystem installed)");
        warned = true;
    }
}

void Collider2D::OnDisable() {
    if (system_) system_->RemoveCollider(this);
}

// Without a system this does nothing; the setters have stored their value by then, so it is kept
// either way.
void Collider2D::Refresh() {
    if (system_) system_->ColliderChanged(this);
}

void Collider2D::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (system_) system_->TriggerChanged(this);
}

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    Refresh();
}

void Collider2D::SetFriction(float friction) {
    // NaN < 0 is false, so the sign test alone would let NaN through. A refused value leaves the
    // old one in place; there is no upper limit.
    if (!std::isfinite(friction) || friction < 0) {
        Log::Warning(Go().Path() + ": " + TypeName() + " refused a friction that is negative or not a finite number");
        return;
    }
    friction_ = friction;
    if (system_) system_->MaterialChanged(this);
}

void Collider2D::SetBounciness(float bounciness) {
    if (!std::isfinite(bounciness) || bounciness < 0) {
        Log::Warning(Go().Path() + ": " + TypeName() + " refused a bounciness that is negative or not a finite number");
        return;
    }
    bounciness_ = bounciness;
    if (system_) system_->MaterialChanged(this);
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    if (system_) system_->SyncTransforms();
    // One hit is enough. Box2D's edge and chain shapes have no interior and answer false for every
    // point.
    for (auto* f : fixtures_)
        if (f->TestPoint(B(worldPoint))) return true;
    return false;
}

// Returns false without touching min and max when there are no fixtures.
bool Collider2D::Bounds(Vec2& min, Vec2& max) const {
    if (fixtures_.empty()) return false;
    // The first box seeds min and max, so the caller's old values never leak in. Boxes (0,0)-(1,1)
    // and (2,-1)-(3,0) then merge to (0,-1)-(3,1).
    bool first = true;
    for (auto* f : fixtures_) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        // A chain shape has one child per segment, and ComputeAABB covers a single child at a
        // time.
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, xf, i);
            if (first) {
                min = V(box.lowerBound);
                max = V(box.upperBound);
                first = false;
            } else {
                min = glm::min(min, V(box.lowerBound));
                max = glm::max(max, V(box.upperBound));
            }
        }
    }
    return true;
}

namespace {
constexpr const char* kFlattened = "has no area once its object's scale is applied";

// The determinant is the factor by which areas scale, negative when mirrored, hence the abs. Scale
// (1, 0) gives 0 and is refused; 0.01 on both axes gives 1e-4 and passes.
bool Flattened(const Affine2& toBody) { return std::abs(toBody.Det()) < 1e-10f; }
} // namespace

// ---- BoxCollider2D --------------------------------------------------------------------------------

void BoxCollider2D::Reflect(FieldList<BoxCollider2D>& f) {
    ReflectCollider(f);
    f.Field("size", &BoxCollider2D::size_);
}

void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    Refresh();
}

bool BoxCollider2D::BuildPieces(const Affine2& toBody, ShapePieces& out, std::string& problem) const {
    if (!shape::Finite(size_) || !shape::Finite(offset_)) {
        problem = "has a size or offset that is not a finite number";
        return false;
    }
    if (!(size_.x > 0) || !(size_.y > 0)) {
        problem = "has a zero or negative size (" + std::to_string(size_.x) + " x " + std::to_string(size_.y) + ")";
        return false;
    }
    if (Flattened(toBody)) {
        problem = kFlattened;
        return false;
    }
    // Corners are mapped one by one, so rotation and skew survive. Size (2,1) with offset (1,0)
    // gives h = (1,0.5) and, before mapping, (0,-0.5), (2,-0.5), (2,0.5), (0,0.5).
    Vec2 h = size_ * 0.5f;
    std::vector<Vec2> corners = {toBody.Apply(offset_ + Vec2(-h.x, -h.y)), toBody.Apply(offset_ + Vec2(h.x, -h.y)),
                                 toBody.Apply(offset_ + Vec2(h.x, h.y)), toBody.Apply(offset_ + Vec2(-h.x, h.y))};
    if (!shape::MakePolygonPieces(corners, out, problem)) {
        // A starts-with test. The size is known to be positive here, so lost area is put down to
        // the scale.
        if (problem.rfind("has no area", 0) == 0) problem = kFlattened;
        return false;
    }
    return true;
}

// ---- CircleCollider2D -----------------------------------------------------------------------------

void CircleCollider2D::Reflect(FieldList<CircleCollider2D>& f) {
    ReflectCollider(f);
    f.Field("radius", &CircleCollider2D::radius_);
}

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    Refresh();
}

bool CircleCollider2D::BuildPieces(const Affine2& toBody, ShapePieces& out, std::string& problem) const {
    if (!std::isfinite(radius_) || !shape::Finite(offset_)) {
        problem = "has a radius or offset that is not a finite number";
        return false;
    }
    if (!(radius_ > 0)) {
        problem = "has a zero or negative radius (" + std::to_string(radius_) + ")";
        return false;
    }
    // A circle stays a circle under uneven scale by taking the longer axis: radius 0.5 at scale
    // (2,3) becomes 1.5. One axis scaled to zero therefore still leaves a usable radius.
    float scale = std::max(glm::length(toBody.c0), glm::length(toBody.c1));
    if (!shape::MakeCirclePiece(toBody.Apply(offset_), radius_ * scale, out, problem)) {
        if (problem.rfind("has no area", 0) == 0) problem = kFlattened;
        return false;
    }
    return true;
}

// ---- PolygonCollider2D ----------------------------------------------------------------------------

void PolygonCollider2D::Reflect(FieldList<PolygonCollider2D>& f) {
    ReflectCollider(f);
    f.Field("points", &PolygonCollider2D::points_);
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    Refresh();
}

bool PolygonCollider2D::BuildPieces(const Affine2& toBody, ShapePieces& out, std::string& problem) const {
    if (!shape::Finite(offset_)) {
        problem = "has an offset that is not a finite number";
        return false;
    }
    for (Vec2 p : points_) {
        if (!shape::Finite(p)) {
            problem = "has a point that is not a finite number (or lies further than 1e6 m out)";
            return false;
        }
    }
    // With fewer than three points the scale is not to blame, so those go on to MakePolygonPieces
    // for its verdict.
    if (points_.size() >= 3 && Flattened(toBody)) {
        problem = kFlattened;
        return false;
    }
    std::vector<Vec2> outline;
    outline.reserve(points_.size());
    // The offset is added before mapping, so it scales and turns with the object: point (1,0) with
    // offset (0,2) at scale 2 lands on (2,4).
    for (Vec2 p : points_) outline.push_back(toBody.Apply(p + offset_));
    return shape::MakePolygonPieces(std::move(outline), out, problem);
}

// ---- EdgeCollider2D -------------------------------------------------------------------------------

void EdgeCollider2D::Reflect(FieldList<EdgeCollider2D>& f) {
    ReflectCollider(f);
    f.Field("points", &EdgeCollider2D::points_);
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    Refresh();
}

// Has no Flattened check, because a line needs no area: at scale (1,0) a horizontal line keeps its
// full length. The number of points is left to MakeEdgePieces.
bool EdgeCollider2D::BuildPieces(const Affine2& toBody, ShapePieces& out, std::string& problem) const {
    if (!shape::Finite(offset_)) {
        problem = "has an offset that is not a finite number";
        return false;
    }
    std::vector<Vec2> line;
    line.reserve(points_.size());
    for (Vec2 p : points_) {
        if (!shape::Finite(p)) {
            problem = "has a point that is not a finite number (or lies further than 1e6 m out)";
            return false;
        }
        line.push_back(toBody.Apply(p + offset_));
    }
    return shape::MakeEdgePieces(line, out, problem);
}

} // namespace sky
