#pragma once
// MainCameraZuv: a level camera that follows the helicopter. It follows with smoothing, looks ahead
// in the direction of flight while the child steers, follows faster once the child has steered for
// a while, keeps its view inside the level's camera limits, and can shake its rig (its parent).
//
// The camera is perspective, at a negative depth, looking along +z at the play plane z = 0. It does
// nothing until the level controller hands it the helicopter (SetPlayerPosition).
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"

#include <vector>

class helicopterMove;

class MainCameraZuv : public sky::Component {
public:
    /// Top y, bottom y, left x, right x (taken from the level controller at hand-over).
    std::vector<float> cameraLimitRange;
    /// What the camera follows; the helicopter when not authored.
    sky::Ref<sky::GameObject> targetTransform;
    /// Following rate: fraction of the remaining distance per second.
    float SmoothSpeed = 10;
    /// The rate it rises to after steering for a while.
    float SmoothSpeedMax = 20;
    /// The normal rate (SmoothSpeed at hand-over).
    float SmoothSpeedCache = 10;
    /// With isReset true and isOffset false the following rate adapts.
    bool isOffset = false;
    bool isReset = true;
    /// Follow after each frame with the frame time instead of in the physics step.
    bool isLate = false;
    /// The level's end has been reached: the rate adapts as if a finger were down.
    bool isEnd = false;
    /// A shake plays "house break".
    bool isShakeAudio = true;
    /// True blocks shaking.
    bool shakeSwitch = false;
    float shake = 5;
    float setShake = 5;
    sky::Ref<helicopterMove> helicopterCom;
    /// The smoothed look-ahead offset.
    sky::Vec3 SpeedCache{0, 0, 0};
    /// Seconds the child has been steering.
    float delay = 0;
    bool isInit = false;
    sky::Ref<sky::GameObject> tx;
    sky::Ref<sky::Camera> mCam;

    static void Reflect(sky::FieldList<MainCameraZuv>& f);

    /// Starts following `playerG`: the camera is placed on it at once, pushed inside the limits.
    void SetPlayerPosition(sky::GameObject* playerG);
    /// Shakes the rig (the camera's parent) by `mV3` per axis for `time` seconds.
    void setShakeCamera(const sky::Vec3& mV3, float time);

    /// Half the view's width (x) and height (y) on the play plane.
    sky::Vec2 HalfView() const;

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Follow(float dt);
    void LimitedFollow(float dt);
};
