#include "engine/render/sprite_renderer.hpp"

#include <algorithm>
#include <cmath>

namespace sky {

void SpriteRenderer::Reflect(FieldList<SpriteRenderer>& f) {
    f.Field("sprite", &SpriteRenderer::sprite)
        .Field("pivot", &SpriteRenderer::pivot)
        .Field("size", &SpriteRenderer::size)
        .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
    ReflectRenderer(f);
}

void SpriteRenderer::SetSprite(const std::string& path) { sprite.path = path; }

Vec2 SpriteRenderer::DrawnSize() {
    if (size.x > 0 && size.y > 0) return size;
    if (sprite.path != loadedPath_) {
        loadedPath_ = sprite.path;
        texture_.reset();
        rasterW_ = rasterH_ = 0;
        Vec2 n = sprite.path.empty() ? Vec2(0, 0) : TextureCache::Instance().NaturalSize(sprite.path);
        float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
        natural_ = (n.x > 0 && n.y > 0) ? n / ppu : Vec2(1, 1);
    }
    // Only one side given: keep the picture's shape.
    if (size.x > 0 && natural_.x > 0) return Vec2(size.x, size.x * natural_.y / natural_.x);
    if (size.y > 0 && natural_.y > 0) return Vec2(size.y * natural_.x / natural_.y, size.y);
    return natural_;
}

void SpriteRenderer::Corners(Vec3 out[4]) const {
    Vec2 s = const_cast<SpriteRenderer*>(this)->DrawnSize();
    float x0 = -pivot.x * s.x, y0 = -pivot.y * s.y;
    const Mat4& m = GetTransform().LocalToWorld();
    Vec3 local[4] = {{x0, y0, 0}, {x0 + s.x, y0, 0}, {x0 + s.x, y0 + s.y, 0}, {x0, y0 + s.y, 0}};
    for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(local[i], 1));
}

void SpriteRenderer::Draw(DrawList& out) {
    if (sprite.path.empty() || color.a <= 0) return;
    Vec3 c[4];
    Corners(c);
    // Raster size: how many pixels the picture covers on this camera, so an SVG stays sharp when
    // the camera comes close or the window grows.
    float ppu = out.PixelsPerUnit((c[0] + c[2]) * 0.5f);
    // Clamped before the cast: a sprite blown up far past any screen would overflow an int (the
    // cache caps the raster anyway).
    auto pixels = [](float v) { return std::isfinite(v) ? static_cast<int>(std::ceil(std::clamp(v, 0.0f, 1e9f))) : 0; };
    int pw = pixels(glm::length(c[1] - c[0]) * ppu);
    int ph = pixels(glm::length(c[3] - c[0]) * ppu);
    if (!texture_ || pw > rasterW_ || ph > rasterH_) {
        texture_ = TextureCache::Instance().Get(sprite.path, pw, ph);
        rasterW_ = std::max(rasterW_, pw);
        rasterH_ = std::max(rasterH_, ph);
        if (texture_ && !texture_->Missing()) {
            // The cache may hand back a raster larger than asked: no need to ask again below it.
            rasterW_ = std::max(rasterW_, texture_->Width());
            rasterH_ = std::max(rasterH_, texture_->Height());
        }
    }
    Vec2 uvMin(flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f);
    Vec2 uvMax(flipX ? 0.0f : 1.0f, flipY ? 0.0f : 1.0f);
    out.AddQuad(texture_, c, color, uvMin, uvMax);
}

void SpriteRenderer::WorldBounds(Vec3& mn, Vec3& mx) const {
    Vec3 c[4];
    Corners(c);
    mn = mx = c[0];
    for (int i = 1; i < 4; ++i) {
        mn = glm::min(mn, c[i]);
        mx = glm::max(mx, c[i]);
    }
}

} // namespace sky
