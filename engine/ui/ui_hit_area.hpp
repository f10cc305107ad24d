#pragma once
// The part of a UI object that fingers hit: buttons, cards, anything with listeners.
#include "engine/core/reflect.hpp"
#include "engine/ui/ui_space.hpp"

namespace sky {

/// A box in the object's local units. A zero size takes the rectangle of the widget on the same
/// object. Its hit order is the depth of the widget on its object, else the highest depth of the
/// widgets below it, within its panel's depth.
class UIHitArea : public Component {
public:
    Vec2 size{0, 0};
    Vec2 center{0, 0};

    void SetSize(float width, float height) { size = Vec2(width, height); }
    /// The box in the object's local units (empty when it has no size and no widget).
    UiRect LocalRect() const;

    static void Reflect(FieldList<UIHitArea>& f) { f.Field("size", &UIHitArea::size).Field("center", &UIHitArea::center); }
};

} // namespace sky
