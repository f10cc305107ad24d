#include "engine/ui/ui_sprite.hpp"

#include "engine/core/log.hpp"
#include "engine/ui/ui_system.hpp"

#include <cmath>

namespace sky {

void UISprite::SetAtlas(const std::string& atlasPath, const std::string& name) {
    atlas.path = atlasPath;
    spriteName = name;
}

const UIAtlas* UISprite::Atlas() const {
    if (atlas.Empty()) return nullptr;
    if (loadedAtlas_ != atlas.path) {
        loadedAtlas_ = atlas.path;
        std::string error;
        atlas_ = UIAtlas::Load(atlas.path, error);
        if (!atlas_ && warned_ != "atlas:" + atlas.path) {
            warned_ = "atlas:" + atlas.path;
            Log::Error("UISprite on \"" + GetGameObject()->Path() + "\": " + error);
        }
    }
    return atlas_.get();
}

const UiAtlasSprite* UISprite::Sprite() const {
    const UIAtlas* a = Atlas();
    if (!a) return nullptr;
    const UiAtlasSprite* s = a->Find(spriteName);
    if (!s && warned_ != "sprite:" + atlas.path + "#" + spriteName) {
        warned_ = "sprite:" + atlas.path + "#" + spriteName;
        Log::Warning("UISprite on \"" + GetGameObject()->Path() + "\": atlas \"" + atlas.path +
                     "\" has no sprite named \"" + spriteName + "\"");
    }
    return s;
}

Vec2 UISprite::NaturalSize() const {
    if (!atlas.Empty()) {
        const UiAtlasSprite* s = Sprite();
        return s ? Vec2(s->rect.z, s->rect.w) : Vec2(0, 0);
    }
    if (picture.Empty()) return {0, 0};
    UISystem* sys = System();
    TextureCache* cache = sys ? sys->Textures() : nullptr;
    return cache ? cache->NaturalSize(picture.path) : Vec2(0, 0);
}

namespace {
/// SVG pictures are rasterised at the size they are shown; round up so small changes reuse one raster.
int RasterSize(float pixels) { return std::max(1, static_cast<int>(std::ceil(pixels))); }
} // namespace

void UISprite::Draw(const UiDrawContext& ctx) {
    UiRect r = LocalRect();
    if (r.IsEmpty() || r.Size().x <= 0 || r.Size().y <= 0) return;
    if (atlas.Empty() && picture.Empty()) {
        ctx.Quad(nullptr, r, color); // a plain coloured rectangle (a backdrop, a dimming mask)
        return;
    }
    if (!ctx.textures) return;
    Vec2 px = ctx.PixelScale() * r.Size();

    if (atlas.Empty()) {
        ctx.Quad(ctx.textures->Get(picture.path, RasterSize(px.x), RasterSize(px.y)), r, color);
        return;
    }

    const UiAtlasSprite* s = Sprite();
    if (!s) return;
    const UIAtlas* a = Atlas();
    Vec2 pictureSize = a->PictureSize(ctx.textures);
    if (pictureSize.x <= 0 || pictureSize.y <= 0) return;
    // Raster the whole atlas so that this sprite comes out at the pixels it covers.
    Vec2 k = px / Vec2(s->rect.z, s->rect.w);
    float scale = std::max(k.x, k.y);
    TexturePtr tex = ctx.textures->Get(a->TexturePath(), RasterSize(pictureSize.x * scale),
                                       RasterSize(pictureSize.y * scale));
    Vec2 uv0 = Vec2(s->rect.x, s->rect.y) / pictureSize;
    Vec2 uv1 = Vec2(s->rect.x + s->rect.z, s->rect.y + s->rect.w) / pictureSize;

    bool hasBorder = s->border != Vec4(0);
    if (!sliced || !hasBorder) {
        ctx.Quad(tex, r, color, uv0, uv1);
        return;
    }
    // Nine pieces: borders keep their size in local units (one picture pixel per unit), the middle
    // stretches. Borders larger than the widget shrink together so they never overlap.
    float l = s->border.x, b = s->border.y, rgt = s->border.z, t = s->border.w;
    Vec2 w = r.Size();
    float fx = (l + rgt) > w.x ? w.x / (l + rgt) : 1;
    float fy = (b + t) > w.y ? w.y / (b + t) : 1;
    float xs[4] = {r.min.x, r.min.x + l * fx, r.max.x - rgt * fx, r.max.x};
    float ys[4] = {r.min.y, r.min.y + b * fy, r.max.y - t * fy, r.max.y};
    // Picture coordinates run downwards: bottom of the sprite is its largest v.
    float us[4] = {uv0.x, (s->rect.x + l) / pictureSize.x, (s->rect.x + s->rect.z - rgt) / pictureSize.x, uv1.x};
    float vs[4] = {uv1.y, (s->rect.y + s->rect.w - b) / pictureSize.y, (s->rect.y + t) / pictureSize.y, uv0.y};
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix) {
            UiRect piece{{xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]}};
            if (piece.Size().x <= 0 || piece.Size().y <= 0) continue;
            ctx.Quad(tex, piece, color, {us[ix], vs[iy + 1]}, {us[ix + 1], vs[iy]});
        }
}

} // namespace sky
