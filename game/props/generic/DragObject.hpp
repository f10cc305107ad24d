#pragma once
// DragObject: dragging a level object with a finger. It follows the finger that pressed it, in a
// plane facing the camera; DragRangeObject keeps it inside an area.
//
// The press comes from the UI toolkit's press listener of the object (UIListener), so a button over
// the object takes the finger first. For a world object that needs the UI system's world picker,
// which the level installs. The toolkit has no drag events of its own: the pressed finger's moves
// are read from this frame's input events.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"

namespace sky {
class Camera;
}

class DragObject : public sky::Component {
public:
    /// Scale of the finger's movement along the object's own x and y.
    sky::Vec2 _DragScale{1, 1};
    /// Where the finger last met the drag plane, world units.
    sky::Vec3 _CurrentPos{0, 0, 0};

    /// The drag plane: through a point, facing the camera.
    struct Plane {
        sky::Vec3 point{0, 0, 0};
        sky::Vec3 normal{0, 0, -1};
    };
    Plane m_Plane;
    bool m_Started = false;
    bool m_Pressed = false;
    sky::Vec3 m_LastPos{0, 0, 0};
    int m_TouchID = -1;

    static void Reflect(sky::FieldList<DragObject>& f);

    /// The toolkit's press call: a finger went down on the object (true) or was lifted (false).
    void OnPress(bool pressed);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Moves the object by one drag step (world units, already scaled).
    virtual void MoveBy(const sky::Vec3& step);
    /// The camera the finger is cast from: the main camera.
    static sky::Camera* DragCamera();
    /// Where the ray from the camera through an input position (pixels, y down) meets `plane`;
    /// false when it runs parallel to it.
    static bool Cast(sky::Camera* cam, sky::Vec2 inputPixels, const Plane& plane, sky::Vec3& hit);

private:
    void DragTo(sky::Vec2 inputPixels);
    int listenerId_ = 0;
};
