/*
 * Checks the sorting layer of each renderer on the object against the layers the render system
 * knows. The outcome goes into two lists filled in step, so an index means the same renderer in
 * both. A missing layer is only reported: the renderer's own layer name is left unchanged.
 */
#include "game/props/generic/ApplyCustomShader.hpp"

#include "engine/core/log.hpp"
#include "engine/render/render_system.hpp"

void ApplyCustomShader::Start() {
    m_Materials.clear();
    m_Shaders.clear();
    auto* render = sky::RenderSystem::Current();
    for (sky::Renderer* rd : Go().GetComponents<sky::Renderer>()) {
        m_Materials.emplace_back(rd);
        if (!render) {
            // Nothing draws in this run (a logic-only test or benchmark): nothing to bind to.
            m_Shaders.emplace_back(rd->sortingLayerName);
            continue;
        }
        const auto& layers = render->SortingLayers();
        bool installed = false;
        for (const auto& name : layers)
            if (name == rd->sortingLayerName) {
                rd->sortingLayerName = name;
                installed = true;
                break;
            }
        if (installed) {
            m_Shaders.emplace_back(rd->sortingLayerName);
        } else {
            sky::Log::Warning("ApplyCustomShader on \"" + Go().Path() + "\": the " + rd->TypeName() +
                              " draws in the sorting layer \"" + rd->sortingLayerName +
                              "\", which this game does not have; it draws in \"Default\"");
            // The empty entry keeps both lists the same length, so later renderers still line up
            // with their names.
            m_Shaders.emplace_back();
        }
    }
}
