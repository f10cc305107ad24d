#pragma once
// DragRangeObject: a drag kept inside an area, for a backdrop wider (or taller) than the screen that
// the child pans. Along an axis where the area is narrower than the orthographic view the object
// does not move at all; along a wider one it may go as far as shows the area's edge.
#include "game/props/generic/DragObject.hpp"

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
