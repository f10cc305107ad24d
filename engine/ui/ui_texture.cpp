/*
 * Draws one picture: a texture set at run time comes first, else the picture path is fetched from
 * the texture cache.
 */
#include "engine/ui/ui_texture.hpp"

#include "engine/ui/ui_system.hpp"

#include <cmath>

namespace sky {

Vec2 UITexture::NaturalSize() const {
    if (texture_) return {static_cast<float>(texture_->Width()), static_cast<float>(texture_->Height())};
    if (picture.Empty()) return {0, 0};
    UISystem* sys = System();
    TextureCache* cache = sys ? sys->Textures() : nullptr;
    return cache ? cache->NaturalSize(picture.path) : Vec2(0, 0);
}

void UITexture::MakePixelSize(float factor) { size = NaturalSize() * factor; }

void UITexture::Draw(const UiDrawContext& ctx) {
    UiRect r = LocalRect();
    if (r.Size().x <= 0 || r.Size().y <= 0) return;
    TexturePtr tex = texture_;
    if (!tex) {
        if (picture.Empty() || !ctx.textures) return; // nothing to show yet: a web picture still loading
        // The cache is asked for the size on screen, rounded up and at least 1: 100 units at 1.5
        // pixels each ask for 150.
        Vec2 px = ctx.PixelScale() * r.Size();
        tex = ctx.textures->Get(picture.path, std::max(1, static_cast<int>(std::ceil(px.x))),
                                std::max(1, static_cast<int>(std::ceil(px.y))));
    }
    // Offset and extent become corners: {0.25, 0, 0.5, 1} shows u from 0.25 to 0.75.
    ctx.Quad(tex, r, color, {uvRect.x, uvRect.y}, {uvRect.x + uvRect.z, uvRect.y + uvRect.w});
}

} // namespace sky
