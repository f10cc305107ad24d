/*
 * Binds the render component types to string names in the one shared registry, each name spelled
 * exactly like its C++ type.
 */
#include "engine/render/render.hpp"

namespace sky {

void RegisterRenderComponents() {
    auto& r = ComponentRegistry::Instance();
    r.Register<Camera>("Camera");
    r.Register<SpriteRenderer>("SpriteRenderer");
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<LineRenderer>("LineRenderer");
    r.Register<TrailRenderer>("TrailRenderer");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<TextLabel>("TextLabel");
}

} // namespace sky
