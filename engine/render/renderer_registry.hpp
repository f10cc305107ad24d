#pragma once
// Inside the render piece: every Renderer alive in the process (any engine, any state), so a frame
// walks the renderers instead of the whole world.
#include "engine/render/draw.hpp"

#include <vector>

namespace sky {
const std::vector<Renderer*>& AllRenderers();
} // namespace sky
