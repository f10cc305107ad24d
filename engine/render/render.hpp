#pragma once
// The render piece: cameras, renderers, particles, the overlay and the RenderSystem that draws
// them. Include this one header to use any of it.
#include "engine/render/camera.hpp"
#include "engine/render/draw.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/overlay.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_label.hpp"

namespace sky {

/// Registers Camera, SpriteRenderer, MeshRenderer, LineRenderer, TrailRenderer, ParticleSystem
/// and TextLabel with the component registry (idempotent).
void RegisterRenderComponents();

} // namespace sky
