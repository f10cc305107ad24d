#include "engine/physics/shape.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace sky {

// ---- Affine2 --------------------------------------------------------------------------------------

Affine2 Affine2::Inverse() const {
    float d = Det();
    float inv = d != 0 ? 1.0f / d : 0.0f;
    Affine2 r;
    r.c0 = Vec2(c1.y, -c0.y) * inv;
    r.c1 = Vec2(-c1.x, c0.x) * inv;
    r.t = -(r.c0 * t.x + r.c1 * t.y);
    return r;
}

Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 r;
    r.c0 = ApplyVector(o.c0);
    r.c1 = ApplyVector(o.c1);
    r.t = Apply(o.t);
    return r;
}

bool Affine2::NearlyEqual(const Affine2& o, float eps) const {
    auto near = [eps](Vec2 a, Vec2 b) { return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps; };
    return near(c0, o.c0) && near(c1, o.c1) && near(t, o.t);
}

bool Affine2::Finite() const { return shape::Finite(c0) && shape::Finite(c1) && shape::Finite(t); }

Affine2 Affine2::FromMatrix(const Mat4& m) {
    Affine2 a;
    a.c0 = Vec2(m[0].x, m[0].y);
    a.c1 = Vec2(m[1].x, m[1].y);
    a.t = Vec2(m[3].x, m[3].y);
    return a;
}

Affine2 Affine2::Pose(Vec2 position, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Affine2 a;
    a.c0 = Vec2(c, s);
    a.c1 = Vec2(-s, c);
    a.t = position;
    return a;
}

float FrameAngle(const Affine2& a) {
    // The y axis decides; an object squashed flat in y falls back on its x axis.
    if (glm::dot(a.c1, a.c1) > 1e-12f) return std::atan2(-a.c1.x, a.c1.y);
    if (glm::dot(a.c0, a.c0) > 1e-12f) return std::atan2(a.c0.y, a.c0.x);
    return 0.0f;
}

float WrapRadians(float a) {
    constexpr float kPi = 3.14159265358979f;
    a = std::remainder(a, 2 * kPi);
    if (a <= -kPi) a += 2 * kPi;
    return a;
}

namespace shape {

bool Finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) <= kMaxCoordinate &&
           std::abs(p.y) <= kMaxCoordinate;
}

namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

/// Turn at b on the way a -> b -> c, scaled so that the test does not depend on edge lengths: the
/// sine of the turning angle (positive = left turn).
float Turn(Vec2 a, Vec2 b, Vec2 c) {
    Vec2 e1 = b - a, e2 = c - b;
    float l = std::sqrt(glm::dot(e1, e1) * glm::dot(e2, e2));
    return l > 0 ? Cross(e1, e2) / l : 0.0f;
}

constexpr float kCollinear = 1e-5f; // sine of the smallest turn kept as a corner
constexpr float kConvex = 1e-5f;

bool Close(Vec2 a, Vec2 b) { return glm::dot(a - b, a - b) < kWeldDistance * kWeldDistance; }

/// Drops repeated points (also last == first) and points where the outline goes straight on or
/// doubles back, until none is left.
void Clean(std::vector<Vec2>& p) {
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < p.size() && p.size() >= 2; ++i) {
            std::size_t j = (i + 1) % p.size();
            if (Close(p[i], p[j])) {
                p.erase(p.begin() + static_cast<long>(j));
                changed = true;
                --i;
            }
        }
        for (std::size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            std::size_t n = p.size();
            Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            if (std::abs(Turn(a, b, c)) <= kCollinear) {
                p.erase(p.begin() + static_cast<long>(i));
                changed = true;
                --i;
            }
        }
    }
}

/// Whether two segments cross at a point inside both (not merely touching or lying on one line).
bool CrossProperly(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    auto side = [](Vec2 p, Vec2 q, Vec2 r) { return Cross(q - p, r - p); };
    float d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

/// Any two edges that are not neighbours meeting (or, with `properly`, crossing through each other).
bool SelfCrossing(const std::vector<Vec2>& p, bool properly = false) {
    std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n];
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue; // neighbours through the closing edge
            Vec2 c = p[j], d = p[(j + 1) % n];
            if (properly ? CrossProperly(a, b, c, d) : SegmentsMeet(a, b, c, d)) return true;
        }
    }
    return false;
}

bool StrictlyConvex(const std::vector<Vec2>& pts, const std::vector<int>& poly) {
    std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = pts[poly[(i + n - 1) % n]], b = pts[poly[i]], c = pts[poly[(i + 1) % n]];
        if (Turn(a, b, c) <= kConvex) return false;
    }
    return true;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Counter-clockwise triangle; points on an edge count as inside.
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

/// Ear clipping of a simple counter-clockwise outline with no collinear corners.
bool Triangulate(const std::vector<Vec2>& pts, std::vector<std::vector<int>>& tris) {
    std::vector<int> ring(pts.size());
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
    while (ring.size() > 3) {
        std::size_t n = ring.size();
        bool clipped = false;
        for (std::size_t i = 0; i < n; ++i) {
            int ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
            Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            if (Cross(b - a, c - b) <= 0) continue; // reflex or flat corner
            bool empty = true;
            for (int k : ring) {
                if (k == ia || k == ib || k == ic) continue;
                if (InTriangle(pts[k], a, b, c)) { empty = false; break; }
            }
            if (!empty) continue;
            tris.push_back({ia, ib, ic});
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) return false;
    }
    tris.push_back(ring);
    return true;
}

/// Joins neighbouring convex pieces across their shared edge while the union stays strictly convex
/// and within the vertex limit (Hertel and Mehlhorn's greedy merge).
void Merge(const std::vector<Vec2>& pts, std::vector<std::vector<int>>& polys) {
    std::map<std::pair<int, int>, int> owner; // directed edge -> piece
    std::vector<bool> alive(polys.size(), true);
    auto index = [&](int p) {
        auto& poly = polys[p];
        for (std::size_t i = 0; i < poly.size(); ++i) owner[{poly[i], poly[(i + 1) % poly.size()]}] = p;
    };
    for (std::size_t p = 0; p < polys.size(); ++p) index(static_cast<int>(p));
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t p = 0; p < polys.size(); ++p) {
            if (!alive[p]) continue;
            bool merged = true;
            while (merged) {
                merged = false;
                auto& poly = polys[p];
                for (std::size_t i = 0; i < poly.size(); ++i) {
                    int u = poly[i], v = poly[(i + 1) % poly.size()];
                    auto it = owner.find({v, u});
                    if (it == owner.end() || it->second == static_cast<int>(p) || !alive[it->second]) continue;
                    int q = it->second;
                    auto& other = polys[q];
                    if (poly.size() + other.size() - 2 > static_cast<std::size_t>(kMaxPolygonVertices)) continue;
                    // Walk this piece from v round to u, then the other from after u round to before v.
                    std::vector<int> joined;
                    std::size_t start = (i + 1) % poly.size();
                    for (std::size_t k = 0; k < poly.size(); ++k) joined.push_back(poly[(start + k) % poly.size()]);
                    std::size_t at = std::find(other.begin(), other.end(), u) - other.begin();
                    for (std::size_t k = 1; k + 1 < other.size(); ++k) joined.push_back(other[(at + k) % other.size()]);
                    if (!StrictlyConvex(pts, joined)) continue;
                    owner.erase({u, v});
                    owner.erase({v, u});
                    alive[q] = false;
                    poly = std::move(joined);
                    index(static_cast<int>(p));
                    merged = changed = true;
                    break;
                }
            }
        }
    }
    std::vector<std::vector<int>> kept;
    for (std::size_t p = 0; p < polys.size(); ++p)
        if (alive[p]) kept.push_back(std::move(polys[p]));
    polys = std::move(kept);
}

/// Welds what Box2D would weld and keeps the piece only if it still has area.
bool AddPolygonPiece(std::vector<Vec2> v, ShapePieces& out) {
    std::vector<Vec2> unique;
    for (Vec2 p : v) {
        bool dup = false;
        for (Vec2 q : unique)
            if (Close(p, q)) { dup = true; break; }
        if (!dup) unique.push_back(p);
    }
    if (unique.size() < 3 || SignedArea(unique) < kMinArea) return false;
    ShapePiece piece;
    piece.kind = ShapePiece::Kind::Polygon;
    piece.count = static_cast<int>(unique.size());
    std::copy(unique.begin(), unique.end(), piece.points.begin());
    out.push_back(piece);
    return true;
}

} // namespace

float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) a += Cross(p[i], p[(i + 1) % p.size()]);
    return a * 0.5f;
}

bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    auto side = [](Vec2 p, Vec2 q, Vec2 r) {
        float v = Cross(q - p, r - p);
        float scale = std::max({std::abs(q.x - p.x), std::abs(q.y - p.y), std::abs(r.x - p.x), std::abs(r.y - p.y), 1e-20f});
        if (std::abs(v) <= 1e-7f * scale * scale) return 0;
        return v > 0 ? 1 : -1;
    };
    auto within = [](Vec2 p, Vec2 q, Vec2 r) { // r on the line pq: is it inside the segment's box?
        return std::min(p.x, q.x) - 1e-7f <= r.x && r.x <= std::max(p.x, q.x) + 1e-7f &&
               std::min(p.y, q.y) - 1e-7f <= r.y && r.y <= std::max(p.y, q.y) + 1e-7f;
    };
    int d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    if (d1 == 0 && within(a, b, c)) return true;
    if (d2 == 0 && within(a, b, d)) return true;
    if (d3 == 0 && within(c, d, a)) return true;
    if (d4 == 0 && within(c, d, b)) return true;
    return false;
}

bool MakePolygonPieces(std::vector<Vec2> p, ShapePieces& out, std::string& problem) {
    for (Vec2 v : p) {
        if (!Finite(v)) {
            problem = "has a point that is not a finite number (or lies further than 1e6 m out)";
            return false;
        }
    }
    if (p.size() < 3) {
        problem = "has fewer than three points";
        return false;
    }
    // Edges that cross through each other are judged on the outline as given, so that cleaning
    // cannot hide them; edges that merely touch or run along each other are judged after it.
    if (p.size() >= 4 && SelfCrossing(p, true)) {
        problem = "has a self-crossing outline";
        return false;
    }
    Clean(p);
    if (p.size() < 3 || std::abs(SignedArea(p)) < kMinArea) {
        problem = "has no area (its points lie on one line or on top of each other)";
        return false;
    }
    if (SelfCrossing(p)) {
        problem = "has a self-crossing outline";
        return false;
    }
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());

    std::vector<int> all(p.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    std::vector<std::vector<int>> polys;
    if (StrictlyConvex(p, all)) {
        // A convex outline is fanned out from its first point into pieces of up to eight corners.
        if (all.size() <= static_cast<std::size_t>(kMaxPolygonVertices)) {
            polys.push_back(all);
        } else {
            for (std::size_t s = 1; s + 1 < all.size(); s += kMaxPolygonVertices - 2) {
                std::vector<int> piece{0};
                for (std::size_t k = s; k < all.size() && piece.size() < static_cast<std::size_t>(kMaxPolygonVertices); ++k)
                    piece.push_back(static_cast<int>(k));
                polys.push_back(piece);
            }
        }
    } else {
        if (!Triangulate(p, polys)) {
            problem = "could not be split into convex pieces (its outline nearly touches itself)";
            return false;
        }
        Merge(p, polys);
    }
    ShapePieces pieces;
    for (auto& poly : polys) {
        std::vector<Vec2> v;
        for (int i : poly) v.push_back(p[i]);
        AddPolygonPiece(std::move(v), pieces);
    }
    if (pieces.empty()) {
        problem = "has no area left after splitting into convex pieces";
        return false;
    }
    out.insert(out.end(), pieces.begin(), pieces.end());
    return true;
}

bool MakeEdgePieces(const std::vector<Vec2>& points, ShapePieces& out, std::string& problem) {
    for (Vec2 v : points) {
        if (!Finite(v)) {
            problem = "has a point that is not a finite number (or lies further than 1e6 m out)";
            return false;
        }
    }
    std::vector<Vec2> p;
    for (Vec2 v : points)
        if (p.empty() || !Close(p.back(), v)) p.push_back(v);
    if (p.size() < 2) {
        problem = "needs at least two distinct points";
        return false;
    }
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        ShapePiece e;
        e.kind = ShapePiece::Kind::Edge;
        e.points[0] = p[i];
        e.points[1] = p[i + 1];
        e.count = 2;
        out.push_back(e);
    }
    return true;
}

bool MakeCirclePiece(Vec2 centre, float radius, ShapePieces& out, std::string& problem) {
    if (!Finite(centre) || !std::isfinite(radius)) {
        problem = "has a centre or radius that is not a finite number";
        return false;
    }
    if (radius < kWeldDistance) {
        problem = "has no area (radius " + std::to_string(radius) + " m after scaling)";
        return false;
    }
    ShapePiece c;
    c.kind = ShapePiece::Kind::Circle;
    c.points[0] = centre;
    c.count = 1;
    c.radius = radius;
    out.push_back(c);
    return true;
}

} // namespace shape
} // namespace sky
