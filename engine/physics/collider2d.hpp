#pragma once
// Shapes in the physics world: box, circle, polygon and edge chain, solid or trigger.
//
// Which body a collider belongs to: the nearest Rigidbody2D on its own object or above it. A
// collider on a child object joins that body with the child's placement relative to the body
// (position, rotation, scale and mirroring); a collider with no body anywhere above it is static
// scenery. Re-parenting, moving a child, or adding and removing bodies re-attaches colliders before
// the next physics step.
//
// Sizes, offsets and points are in the object's own space, so the object's scale applies. A
// collider whose shape is degenerate (zero size or radius, fewer than three polygon points, a
// self-crossing outline, a number that is not finite, or a scale that flattens it) is left out of
// the physics world with one warning naming its object; it is tried again when its shape or its
// object's transform changes.
//
// Friction and bounciness are set per collider (there are no shared physics materials): two
// touching colliders use the geometric mean of their frictions and the larger bounciness.
#include "engine/core/reflect.hpp"
#include "engine/physics/shape.hpp"

#include <string>
#include <vector>

class b2Fixture;

namespace sky {

class PhysicsSystem;
class Rigidbody2D;

class Collider2D : public Component {
public:
    /// A trigger reports overlaps (OnTrigger calls) but does not push anything.
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    /// Shift of the shape in the object's own space.
    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    float Friction() const { return friction_; }
    void SetFriction(float friction);
    /// 0 = no bounce, 1 = a perfect bounce.
    float Bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    /// The body this collider gives shape to; null for static scenery.
    Rigidbody2D* AttachedRigidbody() const { return attached_; }
    /// True while the collider has its shapes in the physics world (false while disabled, waiting
    /// for the next physics step, or refused as degenerate).
    bool InWorld() const { return !fixtures_.empty(); }
    /// Whether the world point lies inside this collider's shapes (edges contain nothing).
    bool OverlapPoint(Vec2 worldPoint) const;
    /// World bounding box of the shapes; false when the collider is not in the world.
    bool Bounds(Vec2& min, Vec2& max) const;
    /// Builds the shapes again from the component's fields (the setters call it).
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Appends this collider's pieces, with `toBody` taking the object's own space to the body's
    /// frame. Returns false with `problem` filled (for the warning) when the shape is degenerate.
    virtual bool BuildPieces(const Affine2& toBody, ShapePieces& out, std::string& problem) const = 0;

    /// Derived colliders call this from their own Reflect so the shared fields load everywhere.
    template <class T> static void ReflectCollider(FieldList<T>& f) {
        f.Field("isTrigger", &T::isTrigger_)
            .Field("offset", &T::offset_)
            .Field("friction", &T::friction_)
            .Field("bounciness", &T::bounciness_);
    }

    bool isTrigger_ = false;
    Vec2 offset_{0, 0};
    float friction_ = 0.4f;
    float bounciness_ = 0;

private:
    friend class PhysicsSystem;

    // Kept by the physics system.
    PhysicsSystem* system_ = nullptr;
    Rigidbody2D* attached_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    Affine2 toBody_;
    int index_ = -1;
    int layer_ = -1;
    bool queued_ = false;   // waiting in the system's list of colliders to (re)build
    bool removing_ = false; // its fixtures are being taken out on purpose: ignore their contact ends
    bool built_ = false;    // attached (or refused) for the current body and shape
    std::string refusal_;   // why the current shape was refused, "" when it was accepted
    std::uint64_t syncedRevision_ = 0;
    int pairCount_ = 0;
};

/// A rectangle of `size` centred on `offset`.
class BoxCollider2D final : public Collider2D {
public:
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size);
    static void Reflect(FieldList<BoxCollider2D>& f);

protected:
    bool BuildPieces(const Affine2& toBody, ShapePieces& out, std::string& problem) const override;

private:
    Vec2 size_{1, 1};
};

/// A circle of `radius` round `offset`. Under a non-uniform scale it keeps its round shape and takes
/// the larger of the two scales.
class CircleCollider2D final : public Collider2D {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    static void Reflect(FieldList<CircleCollider2D>& f);

protected:
    bool BuildPieces(const Affine2& toBody, ShapePieces& out, std::string& problem) const override;

private:
    float radius_ = 0.5f;
};

/// A closed outline (one path, no holes). Concave outlines are split into convex pieces of at most
/// eight corners; either winding is accepted.
class PolygonCollider2D final : public Collider2D {
public:
    const std::vector<Vec2>& Points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);
    static void Reflect(FieldList<PolygonCollider2D>& f);

protected:
    bool BuildPieces(const Affine2& toBody, ShapePieces& out, std::string& problem) const override;

private:
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

/// An open polyline (terrain, ledges): two-sided segments between consecutive points. It has no
/// area, so it adds no mass and contains no points for OverlapPoint.
class EdgeCollider2D final : public Collider2D {
public:
    const std::vector<Vec2>& Points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);
    static void Reflect(FieldList<EdgeCollider2D>& f);

protected:
    bool BuildPieces(const Affine2& toBody, ShapePieces& out, std::string& problem) const override;

private:
    std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

} // namespace sky
