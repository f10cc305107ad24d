/*
 * Limits a drag to the travel that the camera's view leaves inside the area. OnEnable works out
 * the ranges from the view size, and the base class's DragTo then passes each scaled step to
 * MoveBy, which clamps the result. The view is measured only in OnEnable, so a change of zoom
 * counts from the next enable.
 */
#include "game/props/generic/DragRangeObject.hpp"

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"

#include <algorithm>

void DragRangeObject::Reflect(sky::FieldList<DragRangeObject>& f) {
    f.Field("_DragScale", &DragRangeObject::_DragScale)
        .Field("_CurrentPos", &DragRangeObject::_CurrentPos)
        .Field("_Side", &DragRangeObject::_Side)
        .Field("_MoveRange", &DragRangeObject::_MoveRange)
        .Field("_FixCenter", &DragRangeObject::_FixCenter)
        .Field("_CenterPos", &DragRangeObject::_CenterPos);
}

void DragRangeObject::OnEnable() {
    DragObject::OnEnable();
    sky::Camera* cam = DragCamera();
    if (!cam || !cam->orthographic) sky::Log::Warning(kNotOrthographic);
    float W = 0, H = 0;
    if (cam) {
        H = 2 * cam->orthographicSize;
        W = H * cam->Aspect();
    }
    if (_MoveRange.x < W) {
        m_XMoveRange = sky::Vec2(_CenterPos.x, _CenterPos.x);
    } else {
        // Half of what the area has beyond the view: 30 wide under a view of 20 gives e = 5, so x
        // may go 5 either side of the centre. e is not negative here, which keeps min <= max as
        // std::clamp needs.
        float e = (_MoveRange.x - W) / 2;
        m_XMoveRange = sky::Vec2(_CenterPos.x - e, _CenterPos.x + e);
        if (_Side == Side::Left) GetTransform().Translate(sky::Vec3(e, 0, 0));
        else if (_Side == Side::Right) GetTransform().Translate(sky::Vec3(-e, 0, 0));
    }
    if (H > _MoveRange.y) {
        m_YMoveRange = sky::Vec2(_CenterPos.y, _CenterPos.y);
    } else {
        float e = (_MoveRange.y - H) / 2;
        m_YMoveRange = sky::Vec2(_CenterPos.y - e, _CenterPos.y + e);
    }
    m_Pos = GetTransform().Position();
    // Taken after the side shift, so RePos returns to the shifted place.
    m_RePos = GetTransform().LocalPosition();
}

void DragRangeObject::MoveBy(const sky::Vec3& step) {
    sky::Vec3 p = GetTransform().Position() + step;
    p.x = std::clamp(p.x, m_XMoveRange.x, m_XMoveRange.y);
    p.y = std::clamp(p.y, m_YMoveRange.x, m_YMoveRange.y);
    GetTransform().SetPosition(p);
}

void DragRangeObject::RePos() { GetTransform().SetLocalPosition(m_RePos); }
