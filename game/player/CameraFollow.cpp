#include "game/player/CameraFollow.hpp"

#include "engine/render/camera.hpp"

#include <algorithm>

void CameraFollow::Reflect(sky::FieldList<CameraFollow>& f) {
    f.Field("_DefaultResolution", &CameraFollow::_DefaultResolution)
        .Field("_XSmooth", &CameraFollow::_XSmooth)
        .Field("_YSmooth", &CameraFollow::_YSmooth)
        .Field("_MaxXAndY", &CameraFollow::_MaxXAndY)
        .Field("_MinXAndY", &CameraFollow::_MinXAndY)
        .Field("_Target", &CameraFollow::_Target)
        .Field("_XOffset", &CameraFollow::_XOffset)
        .Field("_YOffset", &CameraFollow::_YOffset);
}

void CameraFollow::Awake() {
    if (_MaxXAndY == sky::Vec2(0, 0) && _MinXAndY == sky::Vec2(0, 0)) {
        m_Limit = false;
        return;
    }
    m_Limit = true;
    // A screen wider than the design shape sees more to each side: pull the x limits in by that much.
    auto* cam = GetComponent<sky::Camera>();
    if (!cam || !(_DefaultResolution.y > 0)) return;
    float wider = (cam->Aspect() - _DefaultResolution.x / _DefaultResolution.y) * cam->orthographicSize;
    _MaxXAndY.x -= wider;
    _MinXAndY.x += wider;
}

void CameraFollow::LateUpdate() {
    if (!_Target) return;
    auto& t = GetTransform();
    sky::Vec3 pos = t.Position();
    sky::Vec3 target = _Target->GetTransform().Position();
    // The fraction grows with the time since the game started: the follow is immediate once that
    // exceeds 1 / smoothing.
    float since = static_cast<float>(sky::Time::GameTime());
    float x = pos.x + (target.x - pos.x) * std::min(since * _XSmooth, 1.0f) + _XOffset;
    float y = pos.y + (target.y - pos.y) * std::min(since * _YSmooth, 1.0f) + _YOffset;
    if (m_Limit) {
        x = std::clamp(x, std::min(_MinXAndY.x, _MaxXAndY.x), std::max(_MinXAndY.x, _MaxXAndY.x));
        y = std::clamp(y, std::min(_MinXAndY.y, _MaxXAndY.y), std::max(_MinXAndY.y, _MaxXAndY.y));
    }
    t.SetPosition(sky::Vec3(x, y, pos.z));
}
