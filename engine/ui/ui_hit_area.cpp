/*
 * Uses the explicit size only when both sides are above zero, else the widget's rectangle shifted
 * by `center`, else empty.
 */
#include "engine/ui/ui_hit_area.hpp"

#include "engine/ui/ui_widget.hpp"

namespace sky {

UiRect UIHitArea::LocalRect() const {
    if (size.x > 0 && size.y > 0) return UiRect::FromCenter(center, size);
    if (auto* w = GetComponent<UIWidget>()) {
        UiRect r = w->LocalRect();
        if (r.Size().x > 0 && r.Size().y > 0) return {r.min + center, r.max + center};
    }
    return UiRect::Empty();
}

} // namespace sky
