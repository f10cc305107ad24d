#pragma once
// Dragging level objects with a finger. DragObject follows the finger that pressed it, in a plane
// facing the camera; DragRangeObject keeps it inside an area (a backdrop wider than the screen that
// the child pans, say).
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

enum class Side { Center = 0, Left = 1, Right = 2 };
SKY_ENUM(Side, {"Center", 0}, {"Left", 1}, {"Right", 2})

class DragRangeObject : public DragObject {
public:
    /// Which edge of a wide area faces the screen at first.
    Side _Side = Side::Center;
    /// Size of the area the view may pan over, world units.
    sky::Vec2 _MoveRange{0, 0};
    /// Offset of the area's centre from the object (authored together with _CenterPos).
    sky::Vec2 _FixCenter{0, 0};
    /// Centre of the area: the object's position plus _FixCenter, as the level authored it.
    sky::Vec3 _CenterPos{0, 0, 0};
    /// Allowed x and y of the object: (min, max) each.
    sky::Vec2 m_XMoveRange{0, 0};
    sky::Vec2 m_YMoveRange{0, 0};
    sky::Vec3 m_Pos{0, 0, 0};
    sky::Vec3 m_RePos{0, 0, 0};

    static constexpr const char* kNotOrthographic = "Main camera is not orthographic camera!";

    static void Reflect(sky::FieldList<DragRangeObject>& f);

    /// Puts the object back where it was when it was last enabled.
    void RePos();

    void OnEnable() override;

protected:
    void MoveBy(const sky::Vec3& step) override;
};
