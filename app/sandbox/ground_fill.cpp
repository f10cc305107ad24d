/*
 * Builds a coloured strip mesh between an edge collider's points and a flat base below them, and
 * lays an optional line along the same points. Build checks the components, the depth and the
 * point count before it touches the mesh or the line, so a refused build leaves both as they were.
 */
#include "app/sandbox/ground_fill.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/mesh_renderer.hpp"

#include <algorithm>
#include <cmath>

namespace sky::sandbox {

void GroundFill::Reflect(FieldList<GroundFill>& f) {
    f.Field("depth", &GroundFill::depth).Field("topColor", &GroundFill::topColor).Field("bottomColor", &GroundFill::bottomColor);
}

bool GroundFill::Build() {
    const std::string who = "GroundFill on \"" + Go().Path() + "\": ";
    auto* edge = GetComponent<EdgeCollider2D>();
    auto* mesh = GetComponent<MeshRenderer>();
    if (!edge || !mesh) {
        Log::Error(who + "needs an EdgeCollider2D (the ground's outline) and a MeshRenderer (to draw it) on the same object");
        return false;
    }
    if (!std::isfinite(depth) || depth <= 0) {
        Log::Error(who + "\"depth\" must be a number of world units above 0, got " + std::to_string(depth));
        return false;
    }
    const std::vector<Vec2>& top = edge->Points();
    if (top.size() < 2) {
        Log::Error(who + "the EdgeCollider2D has fewer than two points: there is no ground to draw");
        return false;
    }
    float lowest = top.front().y;
    for (Vec2 p : top) lowest = std::min(lowest, p.y);
    // Heights 1, -2 and 4 with depth 3 put the base at -5, so it lies below the whole edge.
    const float base = lowest - depth;

    // One column per edge point: its top on the edge, its foot on the flat base; two triangles
    // between neighbouring columns. Edge points are in the object's own space, as the mesh is.
    Mesh m;
    for (Vec2 p : top) {
        m.vertices.push_back(Vec3(p.x, p.y, 0));
        m.colors.push_back(topColor);
        m.vertices.push_back(Vec3(p.x, base, 0));
        m.colors.push_back(bottomColor);
    }
    for (int i = 0; i + 1 < static_cast<int>(top.size()); ++i) {
        // Point i owns vertices 2i (top) and 2i + 1 (foot). For i = 1 that gives a, b, c, d = 2,
        // 3, 4, 5 and the triangles 2-3-5 and 2-5-4.
        const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        m.triangles.insert(m.triangles.end(), {a, b, d, a, d, c});
    }
    mesh->SetMesh(std::move(m));

    if (auto* line = GetComponent<LineRenderer>()) {
        // The points are in the object's own space, so the line must be too. Clearing first keeps
        // a second Build from adding the outline twice.
        line->useWorldSpace = false;
        line->positions.clear();
        for (Vec2 p : top) line->positions.push_back(Vec3(p.x, p.y, 0));
    }
    return true;
}

} // namespace sky::sandbox
