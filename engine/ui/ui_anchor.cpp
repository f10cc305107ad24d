#include "engine/ui/ui_anchor.hpp"

namespace sky {

Vec2 UIAnchor::Target(const UiSpace& space) const {
    UiRect b = space.Bounds();
    int i = static_cast<int>(side);
    // Sides are numbered row by row from the top-left: column 0..2 left to right, row 0..2 top down.
    int col = i % 3, row = i / 3;
    float x = col == 0 ? b.min.x : col == 1 ? 0.f : b.max.x;
    float y = row == 0 ? b.max.y : row == 1 ? 0.f : b.min.y;
    return Vec2(x, y) + offset;
}

} // namespace sky
