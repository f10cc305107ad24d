#pragma once
// ApplyCustomShader: renderers that came out of an asset archive, bound again to the drawing setup
// of the running game.
//
// A renderer here has no material or shader object of its own: how it is drawn is chosen by name,
// through the sorting layer it names among the layers the render system was given at run time
// (RenderSystem::SetSortingLayers). That name is what an archive carries and what can go stale, so
// it is what this component re-binds.
#include "engine/core/engine.hpp"
#include "engine/render/draw.hpp"

#include <string>
#include <vector>

/// On its first frame, binds each renderer of the object again, by name, to the sorting layer
/// (the render system's named drawing pass) installed at run time. A renderer that came out of an
/// asset archive names its layer as the archive's authors had it; a name the running game does
/// not have would draw silently in "Default", so it is reported with a warning naming the object,
/// the renderer and the layer.
class ApplyCustomShader : public sky::Component {
public:
    /// The renderers bound, in the object's component order.
    std::vector<sky::Ref<sky::Renderer>> m_Materials;
    /// The layer name each of them was bound to ("" where it was not installed).
    std::vector<std::string> m_Shaders;
    void Start() override;
};
