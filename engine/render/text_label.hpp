#pragma once
// Text placed in the world (a score over a dinosaur, a sign), baked by the TextRenderer into one
// picture and drawn on a rectangle in the object's x-y plane.
#include "engine/render/draw.hpp"

#include <string>

namespace sky {

class TextLabel : public Renderer, public Colored {
public:
    /// At most kMaxTextCharacters characters are shown; a longer text warns once, naming the label.
    std::string text;
    float fontSize = 0.5f;       // height of a line, world units
    Color color{1, 1, 1, 1};
    int alignment = 1;           // 0 left, 1 centre, 2 right
    Vec2 pivot{0.5f, 0.5f};      // point of the text block on the object's origin, 0..1 from bottom-left
    float wrapWidth = 0;         // world units; 0 = no wrapping
    bool richText = true;

    static void Reflect(FieldList<TextLabel>& f);

    void Draw(DrawList& out) override;
    void WorldBounds(Vec3& min, Vec3& max) const override;
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
    /// The size of the text block in world units (before the object's scale).
    Vec2 BlockSize();
    /// The picture the text was last baked into (null before it is first drawn).
    const TexturePtr& Baked() const { return baked_; }

private:
    void WarnIfLong();
    TexturePtr baked_;
    // BlockSize lays the whole text out: kept until a field that shapes it changes.
    std::string sizedText_;
    float sizedFont_ = -1, sizedWrap_ = -1;
    int sizedAlign_ = -1;
    bool sizedRich_ = false;
    Vec2 blockSize_{0, 0};
    bool warnedLong_ = false;
    std::string bakedText_;
    TextStyle bakedStyle_; // what baked_ was made with (its colour is applied when drawn, not baked)
};

} // namespace sky
