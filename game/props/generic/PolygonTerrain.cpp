/*
 * Turns an editable outline into a filled mesh and a matching collider. Build passes the points to
 * Triangulate, which checks the outline and cuts it into triangles by ear clipping, and only then
 * touches the two components. AddAutoPoint and ClearPoints change just the point list, so what is
 * drawn and collided with stays as it was until the next Build.
 */
#include "game/props/generic/PolygonTerrain.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/mesh_renderer.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

namespace {

// Positive when b points to the left of a, negative to the right, zero when they are parallel. The
// turn and side tests below all rest on this sign.
float Cross(sky::Vec2 a, sky::Vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one.
float SignedArea(const std::vector<sky::Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
    return a / 2;
}

// Each segment must have the other's ends strictly on opposite sides. Segments that only touch, or
// lie along one line, give a zero and do not count as crossing.
bool SegmentsCross(sky::Vec2 a, sky::Vec2 b, sky::Vec2 c, sky::Vec2 d) {
    float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

float DistanceToSegment(sky::Vec2 p, sky::Vec2 a, sky::Vec2 b) {
    sky::Vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Clamping keeps the nearest point on the segment, not on the endless line. An edge of zero
    // length is measured as the point a.
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Expects a, b, c counter-clockwise; a point on the border counts as inside.
bool InTriangle(sky::Vec2 p, sky::Vec2 a, sky::Vec2 b, sky::Vec2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

} // namespace

void PolygonTerrain::Reflect(sky::FieldList<PolygonTerrain>& f) {
    f.Field("points", &PolygonTerrain::points).Field("color", &PolygonTerrain::color);
}

void PolygonTerrain::Start() {
    // A terrain that has too few points yet is skipped quietly, where Build would log a warning.
    if (points.size() >= 3) Build();
}

void PolygonTerrain::AddAutoPoint(sky::Vec2 local) {
    if (points.size() < 3) {
        points.push_back(local);
        return;
    }
    std::size_t best = 0;
    float bestD = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < points.size(); ++i) {
        float d = DistanceToSegment(local, points[i], points[(i + 1) % points.size()]);
        if (d < bestD) bestD = d, best = i;
    }
    // Edge i runs from point i to i + 1, so the new point goes in at best + 1. In the square
    // (0,0), (4,0), (4,4), (0,4) the point (2,-1) is nearest to edge 0, at distance 1, and becomes
    // point 1. For the closing edge this is the end of the list. On a tie the first edge wins.
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(best + 1), local);
}

bool PolygonTerrain::Triangulate(const std::vector<sky::Vec2>& outline, std::vector<int>& triangles, std::string& problem) {
    triangles.clear();
    const std::size_t n = outline.size();
    if (n < 3) {
        problem = "it has " + std::to_string(n) + " points, and an outline needs at least 3";
        return false;
    }
    for (auto& p : outline)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            problem = "a point is not a finite number";
            return false;
        }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue; // neighbours through the closing edge
            if (SegmentsCross(outline[i], outline[(i + 1) % n], outline[j], outline[(j + 1) % n])) {
                problem = "its edges " + std::to_string(i) + " and " + std::to_string(j) + " cross";
                return false;
            }
        }
    float area = SignedArea(outline);
    if (std::fabs(area) < 1e-6f) {
        problem = "it encloses no area";
        return false;
    }
    // Ear clipping on a counter-clockwise copy of the indices.
    std::vector<int> idx(n);
    // A clockwise outline is walked backwards, for n = 4 as 3, 2, 1, 0. The values still index the
    // caller's outline, so Build can keep its vertices in the order of the points.
    for (std::size_t i = 0; i < n; ++i) idx[i] = static_cast<int>(area > 0 ? i : n - 1 - i);
    std::size_t guard = 0;
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            sky::Vec2 a = outline[ia], b = outline[ib], c = outline[ic];
            // From (0,0) over (4,0) to (4,4) the cross product is 16, a left turn, so that corner
            // may be an ear.
            if (Cross(b - a, c - b) <= 0) continue; // a reflex (or straight) corner is no ear
            bool empty = true;
            for (int k : idx)
                if (k != ia && k != ib && k != ic && InTriangle(outline[k], a, b, c)) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            // No other remaining corner lies in this triangle, so cutting it off leaves the rest
            // of the outline intact. Only b leaves the list; a and c stay as corners.
            triangles.insert(triangles.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Only straight runs are left: drop a straight corner and go on.
            bool dropped = false;
            for (std::size_t i = 0; i < idx.size() && !dropped; ++i) {
                sky::Vec2 a = outline[idx[(i + idx.size() - 1) % idx.size()]], b = outline[idx[i]],
                          c = outline[idx[(i + 1) % idx.size()]];
                // The corner lies almost on the line between its neighbours, so leaving it out
                // loses practically no area. It gets no triangle here.
                if (std::fabs(Cross(b - a, c - b)) < 1e-6f) {
                    idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
                    dropped = true;
                }
            }
            if (!dropped) {
                problem = "it could not be split into triangles";
                triangles.clear();
                return false;
            }
        }
    }
    // The last three corners are the final triangle; a square gives two triangles, six indices.
    if (idx.size() == 3) triangles.insert(triangles.end(), {idx[0], idx[1], idx[2]});
    return true;
}

bool PolygonTerrain::Build() {
    std::vector<int> tris;
    std::string problem;
    if (!Triangulate(points, tris, problem)) {
        sky::Log::Warning("PolygonTerrain on \"" + Go().Path() + "\" keeps its last shape: " + problem);
        return false;
    }
    auto* mr = GetComponent<sky::MeshRenderer>();
    if (!mr) mr = Go().AddComponent<sky::MeshRenderer>();
    auto* col = GetComponent<sky::PolygonCollider2D>();
    if (!col) col = Go().AddComponent<sky::PolygonCollider2D>();
    sky::Mesh mesh;
    // One vertex for each point, in the same order, since the triangle indices refer to positions
    // in points.
    for (auto& p : points) {
        mesh.vertices.emplace_back(p.x, p.y, 0);
        mesh.colors.push_back(color);
    }
    mesh.triangles = std::move(tris);
    mr->SetMesh(std::move(mesh));
    col->SetPoints(points);
    return true;
}
