#pragma once
// A picture (SVG or PNG) on a rectangle in the object's x-y plane.
#include "engine/render/draw.hpp"

#include <string>

namespace sky {

class SpriteRenderer : public Renderer, public Colored, public SpriteFrameTarget {
public:
    /// An Animator's frame sequence shows its pictures through this.
    void SetSpriteFrame(const std::string& path) override { SetSprite(path); }
    AssetPath sprite;              // "Textures/heli.svg"; empty draws nothing
    Vec2 pivot{0.5f, 0.5f};        // point of the picture on the object's origin, 0..1 from bottom-left
    /// Size in world units before the object's scale; (0, 0) = the picture's natural size at
    /// pixelsPerUnit (an SVG's viewBox units count as pixels). A picture that failed to load is
    /// drawn 1 x 1 unit as the placeholder.
    Vec2 size{0, 0};
    float pixelsPerUnit = 100;
    Color color{1, 1, 1, 1};       // multiplies the picture; alpha fades it
    bool flipX = false;
    bool flipY = false;

    static void Reflect(FieldList<SpriteRenderer>& f);

    void SetSprite(const std::string& path);
    /// The rectangle's size in world units before scale (size, or the natural size).
    Vec2 DrawnSize();
    /// The texture last drawn (null before the first draw or without a sprite).
    const TexturePtr& CurrentTexture() const { return texture_; }

    void Draw(DrawList& out) override;
    void WorldBounds(Vec3& min, Vec3& max) const override;
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

private:
    void Corners(Vec3 out[4]) const;
    std::string loadedPath_;  // sprite path the natural size below belongs to
    Vec2 natural_{0, 0};      // world units
    TexturePtr texture_;
    int rasterW_ = 0, rasterH_ = 0; // pixel size last asked of the cache
};

} // namespace sky
