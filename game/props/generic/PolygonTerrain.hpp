#pragma once
// PolygonTerrain: a filled outline of ground. Its points (in the object's own space, in order
// round the outline) are drawn as a mesh by the object's MeshRenderer and collide through its
// PolygonCollider2D; both are added when the object has none. Points can be added and cleared at
// run time; Build() makes the mesh and the collider again.
//
// The engine's terrain colliders are hand-authored shapes; this is the small editable kind the
// terrain test tool (ProceduralInsert) needs.
#include "engine/core/engine.hpp"

#include <string>
#include <vector>

class PolygonTerrain : public sky::Component {
public:
    std::vector<sky::Vec2> points;
    /// Fill colour of the mesh.
    sky::Color color{0.45f, 0.33f, 0.2f, 1};

    static void Reflect(sky::FieldList<PolygonTerrain>& f);

    /// Adds an automatic point: it goes into the outline between the two neighbours whose edge lies
    /// nearest to it (at the end while there are fewer than three points). Local units.
    void AddAutoPoint(sky::Vec2 local);
    void ClearPoints() { points.clear(); }
    /// Makes the mesh and the collider from the points. An outline that cannot be filled (fewer than
    /// three points, a crossing, no area) is refused with a warning naming the object and why, and
    /// the mesh and collider keep their last good shape. True when it was built.
    bool Build();

    /// Triangles (three indices each) filling a simple outline; false with `problem` set when the
    /// outline is not simple. Public for the tests.
    static bool Triangulate(const std::vector<sky::Vec2>& outline, std::vector<int>& triangles, std::string& problem);

    void Start() override;
};
