#pragma once
// endScreenFit: keeps the ending screen's picture whole on any window. On the orthographic camera it
// sits on, it sets the view so that the authored area (`width` x `height` world units around the
// camera) is always fully in view: a wide window shows more sky and hills at the sides, a tall one
// more sky above and grass below. The scene's backdrop is drawn larger than any window shows.
#include "engine/core/engine.hpp"

class endScreenFit : public sky::Component {
public:
    /// The area that must stay in view, world units.
    float width = 20;
    float height = 11.25f;

    static void Reflect(sky::FieldList<endScreenFit>& f) {
        f.Field("width", &endScreenFit::width).Field("height", &endScreenFit::height);
    }

    /// The orthographic half height that shows `width` x `height` whole at `aspect` (width / height
    /// of the window).
    static float HalfHeightFor(float width, float height, float aspect);

    void Awake() override;
    /// Every frame, since the window may be resized at any time (a desktop window, a phone turned).
    void LateUpdate() override;
};
