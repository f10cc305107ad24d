#pragma once
// Lines and trails: ribbons of a given width through a list of points, laid in the x-y plane.
#include "engine/render/draw.hpp"

#include <deque>
#include <vector>

namespace sky {

/// A polyline through `positions`, `startWidth` wide at the first point and `endWidth` at the last
/// (world units), its colour going from `startColor` to `endColor` along its length.
class LineRenderer : public Renderer, public Colored {
public:
    std::vector<Vec3> positions;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    bool loop = false;           // join the last point back to the first
    bool useWorldSpace = true;   // false: positions are in the object's local space
    AssetPath texture;           // stretched along the line (u = 0 at the start, 1 at the end)

    static void Reflect(FieldList<LineRenderer>& f);

    int PositionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n);
    void SetPosition(int i, const Vec3& p);
    Vec3 GetPosition(int i) const;
    void SetWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }

    void Draw(DrawList& out) override;
    void WorldBounds(Vec3& min, Vec3& max) const override;
    /// Colour tweens tint the whole line: both ends take the colour.
    Color GetColor() const override { return startColor; }
    void SetColor(const Color& c) override { startColor = endColor = c; }

private:
    std::vector<Vec3> world_; // scratch
};

/// A ribbon left behind by a moving object: points older than `time` seconds (game time) fade
/// out and go. Width and colour run from the head (start) to the tail (end).
class TrailRenderer : public Renderer {
public:
    float time = 5;               // seconds a point lives
    float startWidth = 1;
    float endWidth = 0;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f; // world units the object moves before a new point is laid
    bool emitting = true;
    AssetPath texture;

    static void Reflect(FieldList<TrailRenderer>& f);

    /// Forgets every point (after a teleport).
    void Clear() { points_.clear(); }
    int PointCount() const { return static_cast<int>(points_.size()); }

    void Update() override;
    void Draw(DrawList& out) override;
    void WorldBounds(Vec3& min, Vec3& max) const override;

private:
    struct Point {
        Vec3 position;
        double born;
    };
    std::deque<Point> points_; // oldest first
    std::vector<Vec3> scratch_;
};

namespace detail {
/// Triangles for a ribbon through `points` (world space) with per-point width and colour; the
/// ribbon is widened in the x-y plane, with mitred joints (limited so sharp turns stay tidy).
void BuildRibbon(DrawList& out, const TexturePtr& texture, const std::vector<Vec3>& points,
                 const std::vector<float>& widths, const std::vector<Color>& colors, bool loop);
} // namespace detail

} // namespace sky
