#pragma once
// The UI's own coordinate space and the rectangles laid out in it.
//
// UI space is 1024 units wide whatever the window, and as high as the window's shape makes it:
// height = 1024 x window height / window width. The origin is the centre of the screen, x grows to the
// right and y grows upwards, so the left edge is x = -512, the top edge y = +height / 2. Lists that
// grow downwards therefore place their items at negative y. One UI unit covers window width / 1024
// pixels in both directions.
#include "engine/core/math.hpp"

#include <algorithm>

namespace sky {

/// An axis-aligned rectangle (UI units unless said otherwise). An empty rectangle has min > max.
struct UiRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    static UiRect FromCenter(Vec2 center, Vec2 size) { return {center - size * 0.5f, center + size * 0.5f}; }
    static UiRect Empty() { return {Vec2(1e30f), Vec2(-1e30f)}; }
    bool IsEmpty() const { return min.x > max.x || min.y > max.y; }
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    UiRect Intersect(const UiRect& o) const {
        return {glm::max(min, o.min), glm::max(glm::max(min, o.min), glm::min(max, o.max))};
    }
    UiRect Union(const UiRect& o) const {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        return {glm::min(min, o.min), glm::max(max, o.max)};
    }
    void Include(Vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool operator==(const UiRect&) const = default;
};

/// The UI space for one screen size.
struct UiSpace {
    static constexpr float kWidth = 1024;
    /// Screen size in pixels.
    Vec2 screen{1280, 720};

    float Height() const { return screen.x > 0 ? kWidth * screen.y / screen.x : 0; }
    float PixelsPerUnit() const { return screen.x / kWidth; }
    /// The whole screen in UI units.
    UiRect Bounds() const { return {Vec2(-kWidth / 2, -Height() / 2), Vec2(kWidth / 2, Height() / 2)}; }
    /// Screen pixels (origin top-left, y down) to UI units (origin centre, y up).
    Vec2 ToUi(Vec2 px) const {
        float k = PixelsPerUnit();
        return {(px.x - screen.x / 2) / k, (screen.y / 2 - px.y) / k};
    }
    /// UI units to screen pixels.
    Vec2 ToScreen(Vec2 ui) const {
        float k = PixelsPerUnit();
        return {screen.x / 2 + ui.x * k, screen.y / 2 - ui.y * k};
    }
};

} // namespace sky
