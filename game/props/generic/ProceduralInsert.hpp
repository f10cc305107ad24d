#pragma once
// ProceduralInsert: a tool for trying terrains out in a test scene. A press of the primary pointer
// adds an automatic point to `terrain` where it lands on the play plane (z = 0) and rebuilds the
// terrain; the secondary press puts the terrain back to a plain 32 x 8 block.
//
// The platform hands the game only the primary mouse button, so the secondary press is a second
// finger (or the mouse) going down while another one is already held.
#include "engine/core/engine.hpp"

class PolygonTerrain;

class ProceduralInsert : public sky::Component {
public:
    sky::Ref<PolygonTerrain> terrain;
    static void Reflect(sky::FieldList<ProceduralInsert>& f);
    void Update() override;

    /// The block the secondary press restores, in the terrain's own units.
    static constexpr float kHalfWidth = 16, kHalfHeight = 4;
};
