#pragma once
// The top of a scene's UI: everything below it is laid out in UI space (see ui_space.hpp) and drawn
// over the cameras.
#include "engine/core/reflect.hpp"

namespace sky {

/// Widgets are placed relative to this object's transform, so it is normally left at the origin
/// with no rotation and unit scale. A scene usually has one; several are drawn and hit together,
/// ordered by their panels' and widgets' depths.
class UIRoot : public Component {
public:
    /// The UI root of the current scene, to put dialogs under: the first active one that does not
    /// persist across scenes, else any active one; nullptr when there is none.
    static UIRoot* Find(Engine& engine);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace sky
