/*
 * Constructors and destructors keep one process-wide list of renderers, each knowing its own
 * index.
 */
#include "engine/render/renderer_registry.hpp"

namespace sky {

namespace {
std::vector<Renderer*>& List() {
    static auto* list = new std::vector<Renderer*>; // outlives every static that may hold a renderer
    return *list;
}
} // namespace

Renderer::Renderer() {
    registryIndex_ = static_cast<int>(List().size());
    List().push_back(this);
}

Renderer::~Renderer() {
    auto& list = List();
    auto i = static_cast<std::size_t>(registryIndex_);
    // The last entry fills the gap and takes over its index, so removal needs no search but
    // changes the list's order.
    list[i] = list.back();
    list[i]->registryIndex_ = registryIndex_;
    list.pop_back();
}

const std::vector<Renderer*>& AllRenderers() { return List(); }

} // namespace sky
