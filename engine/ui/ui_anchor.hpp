#pragma once
// Keeps a UI object at a point of the screen's edge or centre, whatever the window's shape.
#include "engine/core/reflect.hpp"
#include "engine/ui/ui_space.hpp"

namespace sky {

enum class UiAnchorSide { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
SKY_ENUM(UiAnchorSide, {"TopLeft", 0}, {"Top", 1}, {"TopRight", 2}, {"Left", 3}, {"Center", 4}, {"Right", 5},
         {"BottomLeft", 6}, {"Bottom", 7}, {"BottomRight", 8})

/// Before every hit test pass and every drawing, the UI system moves this object so that its position
/// lies at `side` of the screen plus `offset` (UI units, y up), whatever its parent. Only x and y are
/// set; z, rotation and scale are left alone. An object moved by a scroll view should not carry one
/// (switch one of them off).
class UIAnchor : public Component {
public:
    UiAnchorSide side = UiAnchorSide::Center;
    Vec2 offset{0, 0};

    /// The point this anchor wants, in UI space, for a screen of `space`.
    Vec2 Target(const UiSpace& space) const;

    static void Reflect(FieldList<UIAnchor>& f) { f.Field("side", &UIAnchor::side).Field("offset", &UIAnchor::offset); }
};

} // namespace sky
