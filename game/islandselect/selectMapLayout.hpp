#pragma once
// selectMapLayout: keeps the six islands whole and as big as the window allows, whatever its shape.
// It sits on the islands' parent (beside selectSceneControl) and, whenever the camera's aspect
// changes, puts the islands in three columns and two rows, or in two columns and three rows, whichever
// shows them larger (a wide window takes the first, a tall one the second), in child order, reading
// left to right and top to bottom. The camera is then set to show exactly that grid (orthographic:
// its size; perspective: its distance), centred on this object, and each background picture is
// scaled, keeping its proportions, to cover the whole view. A band along the left edge (three columns)
// or the top edge (three rows) can be kept free of islands for a corner button such as the home
// button, so no island sits under it on any window.
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"

#include <vector>

class selectMapLayout : public sky::Component {
public:
    // Authored ------------------------------------------------------------------------------------
    /// The camera that shows the islands; the main camera when empty.
    sky::Ref<sky::Camera> mapCamera;
    /// Width and height of one island's cell in world units, its margins included.
    sky::Vec2 cell{8, 6.6f};
    /// Pictures that fill the view behind the islands (authored without a size: the picture's own
    /// proportions are kept and the overflow cut off by the screen's edge).
    std::vector<sky::Ref<sky::SpriteRenderer>> backgrounds;
    /// Width (three columns) or height (three rows) in UI units (the UI is 1024 wide) of the band
    /// along the left or top edge kept free of islands; 0 keeps the grid centred on the whole view.
    float cornerClear = 0;

    // State -----------------------------------------------------------------------------------------
    /// The grid in use: 3 x 2 or 2 x 3 (0 before the first layout).
    int columns = 0;
    int rows = 0;

    static void Reflect(sky::FieldList<selectMapLayout>& f);

    void Start() override;
    /// Lays out again when the window's shape changed (a desktop window resized, a phone turned).
    void LateUpdate() override;
    /// Lays everything out for the camera's current aspect.
    void Layout();

    /// The grid (columns, rows) that shows cells of `cell` largest at `aspect` (width / height).
    static sky::Vec2 GridFor(float aspect, sky::Vec2 cell, float cornerClear = 0);
    /// Half the view height that shows a grid of (columns, rows) cells whole at `aspect`, beside
    /// the free band of `cornerClear` UI units.
    static float HalfHeightFor(float aspect, sky::Vec2 cell, int columns, int rows, float cornerClear = 0);
    /// The share of the view's width (three columns) or height (three rows) the free band takes.
    static float BandShare(float aspect, int columns, int rows, float cornerClear);

private:
    sky::Camera* ViewCamera() const;
    float laidOutAspect_ = 0;
    std::vector<sky::Vec2> natural_; // each background's own size, taken once
};
