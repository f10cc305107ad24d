#pragma once
// A group of widgets: its depth orders the whole group, its alpha fades it, and its optional clip
// rectangle cuts both the drawing and the hit tests of everything below it.
#include "engine/core/reflect.hpp"
#include "engine/render/draw.hpp"
#include "engine/ui/ui_space.hpp"

namespace sky {

class UIPanel : public Component, public Colored {
public:
    /// Orders the widgets below this panel (up to the next panel) before their own depths: every
    /// widget of a panel with a higher depth is drawn and hit above those of a lower one.
    int depth = 0;
    /// Multiplies the alpha of every widget below.
    float alpha = 1;
    /// Whether `clipRect` cuts what lies below.
    bool clipping = false;
    /// Centre x, centre y, width and height in the panel's local units.
    Vec4 clipRect{0, 0, 0, 0};

    /// Sets the clip rectangle (centre x, centre y, width, height, local units) and turns clipping on.
    void SetClipRect(float x, float y, float width, float height) {
        clipRect = Vec4(x, y, width, height);
        clipping = true;
    }
    /// The clip rectangle in the panel's local units.
    UiRect LocalClip() const {
        return UiRect::FromCenter({clipRect.x, clipRect.y}, {clipRect.z, clipRect.w});
    }

    /// Alpha tweens fade a whole panel: colour reads white with the panel's alpha.
    Color GetColor() const override { return {1, 1, 1, alpha}; }
    void SetColor(const Color& c) override { alpha = c.a; }

    static void Reflect(FieldList<UIPanel>& f) {
        f.Field("depth", &UIPanel::depth)
            .Field("alpha", &UIPanel::alpha)
            .Field("clipping", &UIPanel::clipping)
            .Field("clipRect", &UIPanel::clipRect);
    }
};

} // namespace sky
