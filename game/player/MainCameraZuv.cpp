#include "game/player/MainCameraZuv.hpp"

#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"

#include <algorithm>
#include <cmath>

using sky::Vec2;
using sky::Vec3;

namespace {

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

} // namespace

void MainCameraZuv::Reflect(sky::FieldList<MainCameraZuv>& f) {
    f.Field("cameraLimitRange", &MainCameraZuv::cameraLimitRange)
        .Field("targetTransform", &MainCameraZuv::targetTransform)
        .Field("SmoothSpeed", &MainCameraZuv::SmoothSpeed)
        .Field("SmoothSpeedMax", &MainCameraZuv::SmoothSpeedMax)
        .Field("SmoothSpeedCache", &MainCameraZuv::SmoothSpeedCache)
        .Field("isOffset", &MainCameraZuv::isOffset)
        .Field("isReset", &MainCameraZuv::isReset)
        .Field("isLate", &MainCameraZuv::isLate)
        .Field("isEnd", &MainCameraZuv::isEnd)
        .Field("isShakeAudio", &MainCameraZuv::isShakeAudio)
        .Field("shakeSwitch", &MainCameraZuv::shakeSwitch)
        .Field("shake", &MainCameraZuv::shake)
        .Field("setShake", &MainCameraZuv::setShake)
        .Field("SpeedCache", &MainCameraZuv::SpeedCache)
        .Field("delay", &MainCameraZuv::delay)
        .Field("isInit", &MainCameraZuv::isInit);
}

void MainCameraZuv::Awake() {
    tx = GetGameObject();
    mCam = GetComponent<sky::Camera>();
}

Vec2 MainCameraZuv::HalfView() const {
    if (!mCam) return {0, 0};
    // The play plane is z = 0; the camera sits in front of it at a negative depth.
    return mCam->HalfExtentsAt(std::fabs(GetTransform().Position().z));
}

void MainCameraZuv::SetPlayerPosition(sky::GameObject* playerG) {
    SpeedCache = Vec3(0);
    if (ILevel* level = ILevel::Current()) cameraLimitRange = level->CameraLimits();
    setShake = shake;
    delay = 0;
    SmoothSpeedCache = SmoothSpeed;
    if (!targetTransform) targetTransform = playerG;
    if (playerG) helicopterCom = playerG->GetComponent<helicopterMove>();
    if (!targetTransform) return;

    auto& t = GetTransform();
    Vec3 target = targetTransform->GetTransform().Position();
    Vec3 p(target.x, target.y, t.Position().z);
    if (cameraLimitRange.size() >= 4) {
        Vec2 half = HalfView();
        float top = cameraLimitRange[0], bottom = cameraLimitRange[1];
        float left = cameraLimitRange[2], right = cameraLimitRange[3];
        // Each edge in turn, in this order, so a view larger than the limits ends on the right and
        // top edges.
        if (p.x - half.x < left) p.x += left - (p.x - half.x);
        if (p.y - half.y < bottom) p.y += bottom - (p.y - half.y);
        if (p.x + half.x > right) p.x -= (p.x + half.x) - right;
        if (p.y + half.y > top) p.y -= (p.y + half.y) - top;
    }
    t.SetPosition(p);
    isInit = true;
}

void MainCameraZuv::FixedUpdate() {
    if (!isLate) Follow(sky::Time::FixedDeltaTime());
}

void MainCameraZuv::LateUpdate() {
    if (isLate) Follow(sky::Time::DeltaTime());
}

void MainCameraZuv::Follow(float dt) {
    if (!isInit) return;
    if (cameraLimitRange.size() == 4) {
        LimitedFollow(dt);
        return;
    }
    if (!targetTransform) return;
    auto& t = GetTransform();
    Vec3 pos = t.Position();
    Vec3 target = targetTransform->GetTransform().Position();
    Vec3 goal(target.x, target.y, pos.z);
    t.SetPosition(pos + (goal - pos) * std::min(SmoothSpeed * sky::Time::FixedDeltaTime(), 1.0f));
}

void MainCameraZuv::LimitedFollow(float dt) {
    if (!targetTransform) {
        SetEnabled(false);
        return;
    }
    ILevel* level = ILevel::Current();
    FingerHelper* finger = level ? level->GetFingerHelper().Get() : nullptr;
    bool down = finger && finger->getFinger();

    // Steering for a while makes the camera keep up better.
    if (!isOffset && isReset) {
        if (down || isEnd) {
            delay += dt;
            if (delay > 0.6f) SmoothSpeed = MoveTowards(SmoothSpeed, SmoothSpeedMax, 5 * dt);
            else SmoothSpeed = MoveTowards(SmoothSpeed, SmoothSpeedCache, 15 * dt);
        } else {
            delay = 0;
            SmoothSpeed = MoveTowards(SmoothSpeed, SmoothSpeedCache, 15 * dt);
        }
    }

    auto& t = GetTransform();
    Vec3 pos = t.Position();
    Vec3 target = targetTransform->GetTransform().Position();
    Vec3 goal(target.x, target.y, pos.z);
    Vec2 half = HalfView();
    float H = 2 * half.y, W = 2 * half.x;

    // Look ahead in the direction of flight, wider sideways than up and down.
    Vec3 ahead(0);
    helicopterMove* heli = helicopterCom.Get();
    if (down && heli && heli->canOperation && heli->state == helicopterState::fly) {
        float len = glm::length(heli->currVel);
        if (len > 1e-5f) ahead = heli->currVel / len;
        ahead.x *= 2.5f;
        ahead.z = 0;
    }

    // The limits keep the view's centre a whole view height (width) inside them; each is measured
    // from the target's own position. The left one holds only while the child flies, so a parked
    // helicopter near the left edge is still seen.
    float top = cameraLimitRange[0], bottom = cameraLimitRange[1];
    float left = cameraLimitRange[2], right = cameraLimitRange[3];
    if (goal.y + H >= top) goal.y -= std::fabs(target.y - (top - H));
    if (goal.y - H <= bottom) goal.y += std::fabs(target.y - (bottom + H));
    if (heli && heli->state == helicopterState::fly && goal.x - W <= left)
        goal.x += std::fabs(target.x - (left + W));
    if (goal.x + W >= right) goal.x -= std::fabs(target.x - (right - W));

    SpeedCache += (ahead - SpeedCache) * std::min(3 * dt, 1.0f);
    goal += SpeedCache;
    goal.z = pos.z;
    t.SetPosition(pos + (goal - pos) * std::min(SmoothSpeed * dt, 1.0f));
}

void MainCameraZuv::setShakeCamera(const Vec3& mV3, float time) {
    if (shakeSwitch) return;
    sky::GameObject* rig = Go().Parent();
    if (!rig) return;
    if (isShakeAudio)
        if (auto* audio = App::MgrAudio())
            if (!audio->IsPlaying("house break")) audio->Play("house break", false, 1, 1);
    // The rig shakes and comes back; the camera's own following moves the camera, not the rig.
    // A shake still running is first ended at its resting place: a new shake starts from wherever
    // the rig is, so one begun mid-shake would otherwise leave the rig off its place for good.
    sky::Tween::Kill(rig, sky::TweenKind::Position, true);
    sky::Tween::Shake(rig, time, mV3);
}
