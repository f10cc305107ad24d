#pragma once
// Plane geometry the colliders are built from: 2D affine maps (an object's placement flattened onto
// the play plane) and the checked, convex pieces that are handed to Box2D.
//
// Nothing here includes Box2D. Every piece that leaves this file is safe to give it: finite
// coordinates, no two vertices closer than kWeldDistance, strictly convex polygons of at most
// kMaxPolygonVertices, circles with a positive radius, edges with a positive length.
#include "engine/core/math.hpp"

#include <array>
#include <string>
#include <vector>

namespace sky {

/// x' = c0 * x + c1 * y + t: a 2D affine map (rotation, scale, mirroring, skew and translation).
struct Affine2 {
    Vec2 c0{1, 0};
    Vec2 c1{0, 1};
    Vec2 t{0, 0};

    Vec2 Apply(Vec2 p) const { return c0 * p.x + c1 * p.y + t; }
    Vec2 ApplyVector(Vec2 v) const { return c0 * v.x + c1 * v.y; }
    float Det() const { return c0.x * c1.y - c1.x * c0.y; }
    /// The inverse; only meaningful when Det() is not 0.
    Affine2 Inverse() const;
    /// This map applied after `o`.
    Affine2 operator*(const Affine2& o) const;
    bool NearlyEqual(const Affine2& o, float eps) const;
    bool Finite() const;

    /// The part of a 3D placement that acts on the play plane (z = 0): the x and y rows of the
    /// upper-left block and the translation.
    static Affine2 FromMatrix(const Mat4& m);
    /// A rigid placement: a turn by `angle` radians, then a move to `position`.
    static Affine2 Pose(Vec2 position, float angle);
};

/// The angle (radians) of a placement's y axis, measured from the world's y axis. A body takes this
/// as its angle: mirroring in x (the usual way of turning a figure round) leaves it unchanged, and
/// the mirror itself is baked into the body's shapes.
float FrameAngle(const Affine2& a);
/// An angle brought into (-pi, pi].
float WrapRadians(float a);

/// One convex piece of a collider in its body's frame (metres).
struct ShapePiece {
    enum class Kind { Circle, Polygon, Edge };
    Kind kind = Kind::Polygon;
    std::array<Vec2, 8> points{}; // polygon: counter-clockwise; edge: the two ends; circle: [0] = centre
    int count = 0;
    float radius = 0; // circle only
};
using ShapePieces = std::vector<ShapePiece>;

namespace shape {

/// Box2D's limit on the vertices of one convex polygon.
constexpr int kMaxPolygonVertices = 8;
/// Points closer than this (metres) count as one point (Box2D welds at 0.0025).
constexpr float kWeldDistance = 0.003f;
/// Pieces with less area (square metres) are dropped; an outline with less area is refused.
constexpr float kMinArea = 1e-6f;
/// Coordinates further from the origin than this (metres) are refused: far outside any level, and
/// where single-precision maths stops being trustworthy.
constexpr float kMaxCoordinate = 1e6f;

bool Finite(Vec2 p);

/// Cleans a closed outline (drops repeated and collinear points), checks it (finite, at least
/// three points, some area, no crossing edges) and splits it into strictly convex pieces of at most
/// kMaxPolygonVertices, appended to `out`. Clockwise and counter-clockwise outlines are both
/// accepted. On a bad outline returns false with `problem` saying what is wrong (for a warning that
/// names the object) and appends nothing.
bool MakePolygonPieces(std::vector<Vec2> outline, ShapePieces& out, std::string& problem);
/// Two-sided segments between consecutive points of a polyline (repeated points are skipped).
bool MakeEdgePieces(const std::vector<Vec2>& points, ShapePieces& out, std::string& problem);
bool MakeCirclePiece(Vec2 centre, float radius, ShapePieces& out, std::string& problem);

/// Signed area (positive when counter-clockwise).
float SignedArea(const std::vector<Vec2>& outline);
/// Whether two closed segments meet (touching counts).
bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d);

} // namespace shape
} // namespace sky
