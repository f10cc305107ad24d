#pragma once
// CameraFollow: a plain follower for scenes that need only a clamped follow of one target (no
// look-ahead, no limits in the level controller's sense). The x limits are corrected for the
// screen's shape against a design resolution.
#include "engine/core/engine.hpp"

class CameraFollow : public sky::Component {
public:
    /// The screen shape the limits were authored for.
    sky::Vec2 _DefaultResolution{1024, 768};
    /// Following rates: the fraction min(time since start x smooth, 1) of the way per frame.
    float _XSmooth = 1;
    float _YSmooth = 1;
    /// Limits of the camera's centre; both (0, 0) switches them off.
    sky::Vec2 _MaxXAndY{0, 0};
    sky::Vec2 _MinXAndY{0, 0};
    sky::Ref<sky::GameObject> _Target;
    float _XOffset = 0;
    float _YOffset = 0;
    /// The limits are in use.
    bool m_Limit = false;

    static void Reflect(sky::FieldList<CameraFollow>& f);

    /// Creation: decides whether limits are in use and corrects their x for the screen's shape.
    void Awake() override;
    void LateUpdate() override;
};
