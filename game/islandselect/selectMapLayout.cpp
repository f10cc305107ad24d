#include "game/islandselect/selectMapLayout.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kBleed = 1.02f;
} // namespace

void selectMapLayout::Reflect(sky::FieldList<selectMapLayout>& f) {
    f.Field("mapCamera", &selectMapLayout::mapCamera)
        .Field("cell", &selectMapLayout::cell)
        .Field("backgrounds", &selectMapLayout::backgrounds)
        .Field("cornerClear", &selectMapLayout::cornerClear)
        .Field("columns", &selectMapLayout::columns)
        .Field("rows", &selectMapLayout::rows);
}

float selectMapLayout::BandShare(float aspect, int columns, int rows, float cornerClear) {
    if (!(cornerClear > 0) || !(aspect > 0)) return 0;
    // The UI is 1024 units wide and 1024 / aspect high. Never more than half the view, so a very
    // odd window still shows its islands.
    const float share = columns > rows ? cornerClear / 1024.0f : cornerClear * aspect / 1024.0f;
    return std::min(share, 0.5f);
}

float selectMapLayout::HalfHeightFor(float aspect, sky::Vec2 cell, int columns, int rows, float cornerClear) {
    const float band = BandShare(aspect, columns, rows, cornerClear);
    const float wide = columns > rows ? 1 - band : 1, high = columns > rows ? 1 : 1 - band;
    return std::max(0.5f * cell.y * static_cast<float>(rows) / high,
                    0.5f * cell.x * static_cast<float>(columns) / (aspect * wide));
}

sky::Vec2 selectMapLayout::GridFor(float aspect, sky::Vec2 cell, float cornerClear) {
    // The smaller half height draws the same cells bigger on the same screen.
    return HalfHeightFor(aspect, cell, 3, 2, cornerClear) <= HalfHeightFor(aspect, cell, 2, 3, cornerClear)
               ? sky::Vec2(3, 2)
               : sky::Vec2(2, 3);
}

sky::Camera* selectMapLayout::ViewCamera() const { return mapCamera ? mapCamera.Get() : sky::Camera::Main(); }

void selectMapLayout::Start() {
    if (cell.x <= 0 || cell.y <= 0 || !std::isfinite(cell.x) || !std::isfinite(cell.y)) {
        sky::Log::Error("selectMapLayout: the cell size must be positive, not (" + std::to_string(cell.x) + ", " +
                        std::to_string(cell.y) + "); the islands stay where the scene put them");
        SetEnabled(false);
        return;
    }
    Layout();
}

void selectMapLayout::LateUpdate() {
    sky::Camera* cam = ViewCamera();
    if (cam && cam->Aspect() != laidOutAspect_) Layout();
}

void selectMapLayout::Layout() {
    sky::Camera* cam = ViewCamera();
    if (!cam) return;
    const float aspect = cam->Aspect();
    if (!(aspect > 0) || !std::isfinite(aspect)) return;
    laidOutAspect_ = aspect;

    const sky::Vec2 grid = GridFor(aspect, cell, cornerClear);
    columns = static_cast<int>(grid.x);
    rows = static_cast<int>(grid.y);
    sky::GameObject& self = Go();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        const int c = static_cast<int>(i) % columns;
        const int r = static_cast<int>(i) / columns;
        sky::Transform& t = self.Child(i)->GetTransform();
        const float x = (static_cast<float>(c) - 0.5f * static_cast<float>(columns - 1)) * cell.x;
        const float y = (0.5f * static_cast<float>(rows - 1) - static_cast<float>(r)) * cell.y;
        t.SetLocalPosition({x, y, t.LocalPosition().z});
    }

    // Show all of the grid, centred in what the free band leaves of the view: the camera looks a
    // little left of (or above) the grid's centre by half the band.
    const float halfHeight = HalfHeightFor(aspect, cell, columns, rows, cornerClear);
    const float band = BandShare(aspect, columns, rows, cornerClear);
    sky::Transform& camT = cam->GetTransform();
    const sky::Vec3 gridCentre = GetTransform().Position();
    const sky::Vec3 centre = columns > rows ? gridCentre - sky::Vec3(band * halfHeight * aspect, 0, 0)
                                            : gridCentre + sky::Vec3(0, band * halfHeight, 0);
    sky::Vec3 camPos = camT.Position();
    if (cam->orthographic) {
        cam->orthographicSize = halfHeight;
        camT.SetPosition({centre.x, centre.y, camPos.z});
    } else {
        const float tanHalf = std::tan(0.5f * cam->fieldOfView * 3.14159265f / 180.0f);
        camT.SetPosition({centre.x, centre.y, centre.z - halfHeight / tanHalf});
    }

    const float distance = cam->WorldToScreenPoint(centre).z;
    const sky::Vec2 half = cam->HalfExtentsAt(distance);
    if (natural_.size() != backgrounds.size()) {
        natural_.clear();
        for (auto& b : backgrounds) natural_.push_back(b ? b->DrawnSize() : sky::Vec2(0, 0));
    }
    for (std::size_t i = 0; i < backgrounds.size(); ++i) {
        sky::SpriteRenderer* bg = backgrounds[i].Get();
        const sky::Vec2 own = natural_[i];
        if (!bg || own.x <= 0 || own.y <= 0) continue;
        // Cover: the larger of the two scales, so neither side leaves a gap, and a little more, so
        // rounding at the window's edge never shows a hairline of the camera's clear colour.
        const float scale = kBleed * std::max(2 * half.x / own.x, 2 * half.y / own.y);
        bg->size = own * scale;
        sky::Transform& t = bg->GetTransform();
        const sky::Vec3 cp = camT.Position();
        t.SetPosition({cp.x, cp.y, t.Position().z});
    }
}
