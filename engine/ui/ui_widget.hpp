#pragma once
// The base of every visible UI element: a rectangle on its object, with a depth and a colour.
#include "engine/core/reflect.hpp"
#include "engine/render/draw.hpp"
#include "engine/ui/ui_space.hpp"

namespace sky {

class UISystem;

/// What a widget needs while it draws itself.
struct UiDrawContext {
    ScreenDrawList& out;
    const UiSpace& space;
    TextureCache* textures = nullptr; // null: pictures are skipped (no renderer in this build or test)
    TextRenderer* text = nullptr;     // null: texts are skipped
    /// The widget's local space to UI space (its object relative to the UI root).
    Mat4 toUi{1.0f};
    /// Product of the alphas of the panels above the widget.
    float alpha = 1;

    /// A local point of the widget in screen pixels.
    Vec2 ToScreen(Vec2 local) const;
    /// How many screen pixels one local unit covers (the object's scale times the UI scale).
    Vec2 PixelScale() const;
    /// A textured rectangle given in the widget's local units, following its rotation and scale.
    void Quad(const TexturePtr& texture, const UiRect& local, const Color& color, Vec2 uvMin = {0, 0},
              Vec2 uvMax = {1, 1}) const;
};

/// Base of UISprite, UITexture and UILabel. Placed by its object's transform in UI units relative to
/// the UIRoot above it; drawn and hit-tested in the order of (panel depth, depth, hierarchy order),
/// higher on top.
class UIWidget : public Component, public Colored {
public:
    /// Draw and hit order among widgets of the same panel; higher is on top.
    int depth = 0;
    /// Width and height in the object's local units (UI units at scale 1). Zero: the natural size of
    /// the picture or text.
    Vec2 size{0, 0};
    /// Which point of the rectangle sits on the object's position: (0, 0) bottom-left, (0.5, 0.5) the
    /// centre, (1, 1) top-right.
    Vec2 pivot{0.5f, 0.5f};
    Color color{1, 1, 1, 1};

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

    /// The size actually used: `size`, or the natural size where `size` is zero.
    Vec2 EffectiveSize() const;
    /// The widget's rectangle in its object's local units.
    UiRect LocalRect() const;
    /// The natural size (a picture's, a text's); zero when unknown.
    virtual Vec2 NaturalSize() const { return {0, 0}; }
    /// Adds the widget's triangles. Called in draw order, only for enabled widgets of active objects.
    virtual void Draw(const UiDrawContext& ctx) = 0;

    template <class T> static void ReflectWidget(FieldList<T>& f) {
        f.Field("depth", &T::depth).Field("size", &T::size).Field("pivot", &T::pivot).Field("color", &T::color);
    }

protected:
    /// The UI system of this widget's engine (for its text renderer and texture cache); may be null.
    UISystem* System() const;
};

} // namespace sky
