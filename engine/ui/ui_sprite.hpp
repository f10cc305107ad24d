#pragma once
// A picture on the UI: a whole picture file, or a named rectangle of an atlas.
#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/ui_widget.hpp"

namespace sky {

class UISprite : public UIWidget {
public:
    /// A whole picture ("Textures/ui_sample/star.svg"); used when no atlas is set.
    AssetPath picture;
    /// An atlas file ("Textures/ui_sample/atlas.json") and the name of one of its sprites.
    AssetPath atlas;
    std::string spriteName;
    /// Stretch only the middle of the sprite and keep its borders (from the atlas) at their size.
    bool sliced = false;

    /// Switches to another sprite of the same atlas. Unknown names draw nothing and warn once.
    void SetSprite(const std::string& name) { spriteName = name; }
    void SetAtlas(const std::string& atlasPath, const std::string& name);
    /// The atlas entry in use, or nullptr (no atlas, bad atlas, unknown name).
    const UiAtlasSprite* Sprite() const;

    /// The sprite's rectangle, or the picture's natural size, in pixels of the picture.
    Vec2 NaturalSize() const override;
    void Draw(const UiDrawContext& ctx) override;

    static void Reflect(FieldList<UISprite>& f) {
        ReflectWidget(f);
        f.Field("picture", &UISprite::picture)
            .Field("atlas", &UISprite::atlas)
            .Field("spriteName", &UISprite::spriteName)
            .Field("sliced", &UISprite::sliced);
    }

private:
    const UIAtlas* Atlas() const;
    mutable std::shared_ptr<const UIAtlas> atlas_;
    mutable std::string loadedAtlas_;
    mutable std::string warned_; // what was last complained about, so each fault is logged once
};

} // namespace sky
