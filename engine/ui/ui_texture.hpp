#pragma once
// A picture on the UI that is usually set at run time (a picture fetched from the web, say).
#include "engine/ui/ui_widget.hpp"

namespace sky {

class UITexture : public UIWidget {
public:
    /// A picture from the resource folder, drawn until SetTexture gives another.
    AssetPath picture;
    /// The part of the picture shown: u, v of the top-left corner, then width and height, 0..1.
    Vec4 uvRect{0, 0, 1, 1};

    /// Shows `texture` (from TextureCache::FromMemory, say); null goes back to `picture`.
    void SetTexture(TexturePtr texture) { texture_ = std::move(texture); }
    const TexturePtr& GetTexture() const { return texture_; }
    /// Sets `size` to the picture's pixel size times `factor` (one UI unit per pixel at factor 1).
    void MakePixelSize(float factor = 1);

    Vec2 NaturalSize() const override;
    void Draw(const UiDrawContext& ctx) override;

    static void Reflect(FieldList<UITexture>& f) {
        ReflectWidget(f);
        f.Field("picture", &UITexture::picture).Field("uvRect", &UITexture::uvRect);
    }

private:
    TexturePtr texture_;
};

} // namespace sky
