#pragma once
// GroundFill: makes the ground of an EdgeCollider2D visible. It fills the object's MeshRenderer
// with the earth under the edge (down to `depth` below its lowest point, shading from `topColor`
// at the edge to `bottomColor` at the base) and, when the object has a LineRenderer, lays that
// along the edge as its outline. The edge's points are the one place the hills are written down.
#include "engine/core/reflect.hpp"

namespace sky::sandbox {

class GroundFill : public Component {
public:
    /// World units of earth below the edge's lowest point, above 0.
    float depth = 3;
    Color topColor{0.486f, 0.796f, 0.290f, 1};    // grass #7CCB4A
    Color bottomColor{0.373f, 0.659f, 0.220f, 1}; // its shadow #5FA838

    static void Reflect(FieldList<GroundFill>& f);

    /// Builds the mesh and the outline from the edge as it is now (Awake does it once).
    bool Build();
    void Awake() override { Build(); }
};

} // namespace sky::sandbox
