/*
 * Turns a widget's size and pivot into a local rectangle, and Quad turns such a rectangle into two
 * triangles in screen pixels for the draw list.
 */
#include "engine/ui/ui_widget.hpp"

#include "engine/ui/ui_system.hpp"

namespace sky {

Vec2 UiDrawContext::ToScreen(Vec2 local) const {
    Vec4 p = toUi * Vec4(local, 0, 1);
    return space.ToScreen(Vec2(p.x, p.y));
}

Vec2 UiDrawContext::PixelScale() const {
    float k = space.PixelsPerUnit();
    // Column lengths of the matrix are the scales along each axis, so rotation does not affect
    // them.
    return {glm::length(Vec3(toUi[0])) * k, glm::length(Vec3(toUi[1])) * k};
}

void UiDrawContext::Quad(const TexturePtr& texture, const UiRect& local, const Color& color, Vec2 uvMin,
                         Vec2 uvMax) const {
    if (local.IsEmpty() || color.a * alpha <= 0) return;
    Color c = color;
    c.a *= alpha;
    // Counter-clockwise from the bottom-left in UI space; v runs downwards in pictures.
    Vec2 corners[4] = {local.min, {local.max.x, local.min.y}, local.max, {local.min.x, local.max.y}};
    Vec2 uvs[4] = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
    std::vector<DrawVertex> v(4);
    for (int i = 0; i < 4; ++i) {
        Vec2 s = ToScreen(corners[i]);
        v[i].position = Vec3(s, 0);
        v[i].color = c;
        v[i].uv = uvs[i];
    }
    out.AddTriangles(texture, v, {0, 1, 2, 0, 2, 3});
}

Vec2 UIWidget::EffectiveSize() const {
    Vec2 natural{0, 0};
    // The natural size is asked for only when needed; a size of (100, 0) keeps 100 and takes the
    // natural height.
    if (size.x == 0 || size.y == 0) natural = NaturalSize();
    return {size.x != 0 ? size.x : natural.x, size.y != 0 ? size.y : natural.y};
}

UiRect UIWidget::LocalRect() const {
    Vec2 s = EffectiveSize();
    // Pivot (0.5, 0.5) with size (100, 40) gives (-50, -20) to (50, 20).
    Vec2 min = -pivot * s;
    return {min, min + s};
}

UISystem* UIWidget::System() const { return UISystem::Find(GetEngine()); }

} // namespace sky
