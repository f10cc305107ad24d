/*
 * Sets the camera's half height from the authored area and the window's aspect. Awake disables the
 * component if the area or camera is unusable, and otherwise fits the view at once instead of
 * waiting for the first LateUpdate.
 */
#include "game/ending/endScreenFit.hpp"

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"

#include <algorithm>
#include <cmath>

float endScreenFit::HalfHeightFor(float width, float height, float aspect) {
    // Written as a negation so that NaN is caught too.
    if (!(aspect > 0) || !std::isfinite(aspect)) return height / 2;
    // For 20 x 11.25, aspect 16/9 gives 5.625 from both terms; at 4/3 the width needs 7.5 and
    // wins.
    return std::max(height / 2, width / 2 / aspect);
}

void endScreenFit::Awake() {
    if (!(width > 0) || !(height > 0)) {
        sky::Log::Error("endScreenFit: \"" + Go().Path() + "\" has an area of " + std::to_string(width) + " x " +
                        std::to_string(height) + "; the camera keeps its own view");
        SetEnabled(false);
        return;
    }
    auto* cam = GetComponent<sky::Camera>();
    if (!cam || !cam->orthographic) {
        sky::Log::Error("endScreenFit: \"" + Go().Path() + "\" needs an orthographic camera on its object");
        SetEnabled(false);
        return;
    }
    LateUpdate();
}

void endScreenFit::LateUpdate() {
    if (auto* cam = GetComponent<sky::Camera>()) cam->orthographicSize = HalfHeightFor(width, height, cam->Aspect());
}
