// helicopterMove: start-up, take-off, steering, hover and bob, tilt, spin-down and engine sound.
#include "game/player/helicopterMove.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/player/ArrowMove.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/IHingeJointMove.hpp"
#include "game/player/IHingeJointMoveOne.hpp"
#include "game/player/RotationTween.hpp"
#include "game/player/helicopterHandControl.hpp"

#include <algorithm>
#include <cmath>

using sky::Vec2;
using sky::Vec3;

namespace {

constexpr float kRadToDeg = 57.29577951308232f;

// A vector's direction, or zero for a vector too short to have one (as games' "normalized" does).
Vec3 Normalized(const Vec3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0);
}

float DistanceXY(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.y - b.y)); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// Runs from 0 up to `length` and back down, over and over.
float PingPong(float t, float length) {
    if (length <= 0) return 0;
    float m = std::fmod(t, length * 2);
    if (m < 0) m += length * 2;
    return length - std::fabs(m - length);
}

template <class T> sky::Component* FindComponentOf(sky::GameObject& go) {
    for (auto& c : go.Components())
        if (c->IsAlive() && dynamic_cast<T*>(c.get())) return c.get();
    return nullptr;
}

} // namespace

void helicopterMove::Reflect(sky::FieldList<helicopterMove>& f) {
    f.Field("state", &helicopterMove::state)
        .Field("m_helpType", &helicopterMove::m_helpType)
        .Field("helicopterLaunchSpeed", &helicopterMove::helicopterLaunchSpeed)
        .Field("rotationValue", &helicopterMove::rotationValue)
        .Field("forceL", &helicopterMove::forceL)
        .Field("SpeedH", &helicopterMove::SpeedH)
        .Field("SpeedMax", &helicopterMove::SpeedMax)
        .Field("dyDistance", &helicopterMove::dyDistance)
        .Field("dySpeed", &helicopterMove::dySpeed)
        .Field("ladderHideHeight", &helicopterMove::ladderHideHeight)
        .Field("limitAngle", &helicopterMove::limitAngle)
        .Field("kaixinDistance", &helicopterMove::kaixinDistance)
        .Field("sortingDragon", &helicopterMove::sortingDragon)
        .Field("SpeedX", &helicopterMove::SpeedX)
        .Field("tempLerp", &helicopterMove::tempLerp)
        .Field("isFloat", &helicopterMove::isFloat)
        .Field("notFloat", &helicopterMove::notFloat)
        .Field("isForce", &helicopterMove::isForce)
        .Field("isNotRotation", &helicopterMove::isNotRotation)
        .Field("notRotation", &helicopterMove::notRotation)
        .Field("canOperation", &helicopterMove::canOperation)
        .Field("canShoot", &helicopterMove::canShoot)
        .Field("pointPosition", &helicopterMove::pointPosition)
        .Field("isHelp", &helicopterMove::isHelp)
        .Field("isSave", &helicopterMove::isSave)
        .Field("isInputLaunch", &helicopterMove::isInputLaunch)
        .Field("isGround", &helicopterMove::isGround)
        .Field("targetPosition", &helicopterMove::targetPosition)
        .Field("endPosition", &helicopterMove::endPosition)
        .Field("currVel", &helicopterMove::currVel)
        .Field("corners", &helicopterMove::corners)
        .Field("screenPosition", &helicopterMove::screenPosition)
        .Field("mousePositionOnScreen", &helicopterMove::mousePositionOnScreen)
        .Field("mousePositionInWorld", &helicopterMove::mousePositionInWorld)
        .Field("playerSkele", &helicopterMove::playerSkele)
        .Field("propeller", &helicopterMove::propeller)
        .Field("propellerRotation", &helicopterMove::propellerRotation)
        .Field("platform", &helicopterMove::platform)
        .Field("cam", &helicopterMove::cam)
        .Field("isFire", &helicopterMove::isFire)
        .Field("isCD", &helicopterMove::isCD)
        .Field("cannon", &helicopterMove::cannon)
        .Field("helicopterAmmo", &helicopterMove::helicopterAmmo)
        .Field("repairAmmo", &helicopterMove::repairAmmo)
        .Field("cannonturn", &helicopterMove::cannonturn)
        .Field("elecList", &helicopterMove::elecList)
        .Field("isElec", &helicopterMove::isElec)
        .Field("lightningHitlist", &helicopterMove::lightningHitlist)
        .Field("happyAudioList", &helicopterMove::happyAudioList)
        .Field("savePosition", &helicopterMove::savePosition)
        .Field("helicopterShining", &helicopterMove::helicopterShining)
        .Field("LightParticleSystem", &helicopterMove::LightParticleSystem)
        .Field("bubbleHinge", &helicopterMove::bubbleHinge)
        .Field("repairSP", &helicopterMove::repairSP)
        .Field("isNotPlayingAnimation", &helicopterMove::isNotPlayingAnimation);
}

// ---- creation and first frame ----------------------------------------------------------------------

void helicopterMove::Awake() {
    // These three always start this way, whatever a template says.
    isFloat = true;
    isForce = true;
    isNotRotation = false;
}

void helicopterMove::Start() {
    // 1. Camera, body, target, touch helper and end object.
    if (!cam) cam = sky::Camera::Main();
    m_rigid = GetComponent<sky::Rigidbody2D>();
    targetPosition = GetTransform().Position();
    if (ILevel* level = ILevel::Current()) {
        level_ = level->RoutineHost();
        fingerHelper = level->GetFingerHelper();
        endObject = level->GetEndObject();
    }
    // 2. Winch rope: a ladder is rolled up under the helicopter.
    if (auto* rope = FindComponentOf<IHingeJointMove>(Go())) {
        hingeJointMove = rope;
        if (m_helpType == helpType::ladder) {
            auto* r = dynamic_cast<IHingeJointMove*>(rope);
            r->disableHingeJoint2D(false);
            r->SetLocalPositionHingeJoint2D(Vec3(0, ladderHideHeight, 0), true);
        }
    }
    // 3. Single rope: stowed.
    if (auto* one = FindComponentOf<IHingeJointMoveOne>(Go())) {
        hingeJointMoveOne = one;
        auto* r = dynamic_cast<IHingeJointMoveOne*>(one);
        r->disableHingeJoint2D();
        r->SetLocalPositionHingeJoint2D(Vec3(0, 1.68f, 0), true);
    }
    // 4. Grab hand: the box hand flies with its second connecting hinge off.
    if (auto* hand = Go().GetComponentInChildren<helicopterHandControl>(true)) {
        handControl = hand;
        if (m_helpType == helpType::handBox) hand->handHingeJointControl(1, false);
    }
    // 5. The flight area is read from the level controller from now on (FlightCorners).
    // 6. Tip arrow: hidden and held by the helicopter until the launch completes.
    if (auto* arrow = Go().GetComponentInChildren<ArrowMove>(true)) {
        arrowMove = arrow;
        if (arrow->_img && state == helicopterState::stop) {
            arrow->SetAlphaNow(0);
            arrow->isControl = true;
        }
    }
    // 7. Automatic cannon.
    if (isFire) StartRoutine(helicopterFire());
    // 8. Parked: propellers stand still (the saucer's spinners keep turning).
    if (state == helicopterState::stop) {
        for (auto& p : propeller)
            if (p) p->timeScale = 0;
        if (m_helpType != helpType::absorb)
            for (auto& r : propellerRotation)
                if (r) r->SetEnabled(false);
    }
    // 9. Shock effects off.
    SetElec(false);
    // 10. The start platform's collider holds the parked helicopter only.
    if (!platform) platform = GetEngine().FindWithTag("startPlatform");
    if (platform)
        if (auto* col = platform->GetComponent<sky::Collider2D>()) col->SetEnabled(state == helicopterState::stop);
    // 11. The pilot's face.
    if (state == helicopterState::stop) {
        canOperation = false;
        if (playerSkele) playerSkele->SetAnimation(0, "huxi", true);
    } else {
        if (playerSkele) playerSkele->SetAnimation(0, "kaiche", true);
        StartRoutine(BlinkRoutine());
    }
    // 12. Engine loops, silent until the first cross-fade.
    bool saucer = m_helpType == helpType::absorb;
    if (auto* audio = App::MgrAudio()) {
        mIdleAudio = audio->Play(saucer ? "UFO idling" : "idling", true, 0, 1);
        mMoveAudio = audio->Play(saucer ? "UFO move" : "move", true, 0, 1);
    }
    // Finger-down and finger-up anywhere on the screen change the engine sound.
    if (auto* input = sky::InputSystem::Find(GetEngine())) {
        input->Subscribe(this);
        subscribed_ = true;
    }
}

void helicopterMove::OnDestroy() {
    if (subscribed_)
        if (auto* input = sky::InputSystem::Find(GetEngine())) input->Unsubscribe(this);
}

ILevel* helicopterMove::Level() const { return ILevel::Of(level_); }

const std::vector<Vec3>& helicopterMove::FlightCorners() const {
    if (ILevel* level = Level()) return level->FlightCorners();
    return corners;
}

// ---- every physics step ----------------------------------------------------------------------------

void helicopterMove::FixedUpdate() {
    float dt = sky::Time::FixedDeltaTime();
    if (ILevel* level = Level()) corners = level->FlightCorners(); // what --watch and the inspector show
    TrackFinger();
    if (canShoot) AimStep();
    switch (state) {
    case helicopterState::finish: SpinDown(dt); break;
    case helicopterState::stop: helicopterTakeOff(); break;
    case helicopterState::fly: Steering(dt); break;
    default: break;
    }
    if (state == helicopterState::control || state == helicopterState::help || state == helicopterState::fly) {
        Tilt(dt);
        Hover(dt);
    }
}

void helicopterMove::TrackFinger() {
    if (!cam) return;
    screenPosition = cam->WorldToScreenPoint(GetTransform().Position());
    Vec2 finger = fingerHelper ? fingerHelper->getFingerPosition() : Vec2(0, 0);
    mousePositionOnScreen = Vec3(finger.x, finger.y, screenPosition.z);
    mousePositionInWorld = cam->ScreenToWorldPoint(mousePositionOnScreen);
}

// ---- take-off --------------------------------------------------------------------------------------

void helicopterMove::helicopterTakeOff() {
    if (!isInputLaunch) {
        if (fingerHelper && fingerHelper->getFinger()) BeginTakeOff();
        return;
    }
    float dt = sky::Time::FixedDeltaTime();
    for (int i = 0; i < static_cast<int>(propeller.size()); ++i) {
        auto& p = propeller[i];
        if (!p) continue;
        p->timeScale = p->timeScale + (1 - p->timeScale) * (helicopterLaunchSpeed * dt);
        // One launch routine per propeller in every step from here until the state leaves stop:
        // together they give the take-off its upward surge and keep re-centring the target.
        if (std::fabs(1 - p->timeScale) < 0.3f) StartRoutine(LaunchRoutine(i));
    }
    for (auto& r : propellerRotation) {
        if (!r) continue;
        float d = r->duration + (1 - r->duration) * (helicopterLaunchSpeed * dt * 2);
        r->SetDuration(std::fabs(1 - d) < 0.3f ? 0.8f : d);
    }
}

void helicopterMove::BeginTakeOff() {
    isInputLaunch = true;
    // No steering until the launch completes.
    if (fingerHelper) fingerHelper->FingerSwitch = false;
    for (auto& r : propellerRotation)
        if (r) r->SetEnabled(true);
    Play("ignition", 1);
    if (playerSkele) {
        playerSkele->SetAnimation(0, "beizhuang", false);
        playerSkele->AddAnimation(0, "kaiche", true);
    }
    if (m_helpType == helpType::absorb) StartRoutine(DelayedStart(0.5f, "UFO start"));
    else Play("start", 0.75f);
    StartRoutine(BlinkRoutine());
}

sky::Routine helicopterMove::DelayedStart(float seconds, std::string clip) {
    co_await sky::WaitSeconds{seconds};
    Play(clip, 0.75f);
}

sky::Routine helicopterMove::LaunchRoutine(int index) {
    co_await sky::WaitSeconds{0.5f};
    if (index < static_cast<int>(propeller.size()) && propeller[index]) propeller[index]->timeScale = 1;
    idleNormal();
    co_await sky::WaitSeconds{0.2f};
    state = helicopterState::fly;
    currVel += Vec3(0, 0.1f, 0);
    co_await sky::WaitSeconds{0.1f};
    targetPosition = GetTransform().Position();
    if (platform)
        if (auto* col = platform->GetComponent<sky::Collider2D>()) col->SetEnabled(false);
    co_await sky::WaitSeconds{0.5f};
    if (arrowMove) {
        arrowMove->Events.Trigger("arrowControl", true);
        arrowMove->isControl = false;
    }
    canOperation = true;
    if (fingerHelper) fingerHelper->FingerSwitch = true;
}

// ---- steering, hover, tilt -------------------------------------------------------------------------

void helicopterMove::Steering(float dt) {
    if (!canOperation) return; // the target stays where others put it
    Vec3 pos = GetTransform().Position();
    if (fingerHelper && fingerHelper->getFinger()) {
        Vec3 d = pos - targetPosition;
        isSave = true;
        isFloat = false;
        tempLerp = std::min(tempLerp + 2 * dt, 8.0f);
        targetPosition = Vec3(mousePositionInWorld.x, mousePositionInWorld.y, 0);
        SpeedX = SpeedX + (forceL - SpeedX) * dt;
        if (isForce && hingeJointMove)
            if (auto* rope = dynamic_cast<IHingeJointMove*>(hingeJointMove.Get()))
                rope->AddForceHingeJoint2D(Normalized(d) * SpeedX, sky::ForceMode2D::Force);
        return;
    }
    isFloat = true;
    if (isSave) {
        // Just lifted: glide on in the direction of travel, unless pressed against the edge of the
        // flight area (then the look-ahead point sits where the helicopter already is).
        float glide = DistanceXY(pos, endPosition) < 0.1f ? 0.f : tempLerp;
        targetPosition = pos - Normalized(pos - targetPosition) * glide;
        endPosition = Vec3(0);
        isSave = false;
        tempLerp = 3;
    }
}

Vec3 helicopterMove::ClampToArea(Vec3 p) const {
    const auto& c = FlightCorners();
    if (c.size() < 2) return p;
    p.x = std::max(p.x, c[0].x);
    p.x = std::min(p.x, c[1].x);
    p.y = std::min(p.y, c[0].y);
    p.y = std::max(p.y, c[1].y);
    return p;
}

void helicopterMove::Hover(float dt) {
    bool clamp = state != helicopterState::help;
    if (clamp) targetPosition = ClampToArea(targetPosition);
    Vec3 pos = GetTransform().Position();
    Vec3 next;
    if (isFloat && state == helicopterState::fly) {
        if (notFloat) {
            next = SmoothDamp(pos, targetPosition, currVel, SpeedH, SpeedMax, dt);
        } else {
            float bob = PingPong(static_cast<float>(sky::Time::GameTime()) * dySpeed, dyDistance);
            next = SmoothDamp(pos, targetPosition + Vec3(0, bob, 0), currVel, SpeedH * 0.8f, SpeedMax, dt);
        }
    } else {
        Vec3 goal = targetPosition;
        if (pointPosition) {
            // Chase a point far along the way to the target, so the helicopter does not slow down
            // as it arrives.
            endPosition = pos + Normalized(targetPosition - pos) * 10.0f;
            if (clamp) endPosition = ClampToArea(endPosition);
            goal = endPosition;
        }
        next = SmoothDamp(pos, goal, currVel, SpeedH, SpeedMax, dt);
    }
    if (m_rigid) m_rigid->MovePosition(Vec2(next.x, next.y));
    else GetTransform().SetPosition(Vec3(next.x, next.y, pos.z));
}

void helicopterMove::Tilt(float dt) {
    float rotation = m_rigid ? m_rigid->Rotation() : GetTransform().EulerAngles().z;
    // Into (-180, 180]: a body's angle keeps counting past a whole turn.
    rotation = std::remainder(rotation, 360.0f);
    float goal = 0;
    bool steering = fingerHelper && fingerHelper->getFinger();
    if (steering && state == helicopterState::fly && !isNotRotation && !notRotation) {
        Vec3 d = GetTransform().Position() - targetPosition;
        float theta = std::atan2(d.y, d.x) * kRadToDeg;
        float a = std::fabs(90 - std::fabs(theta)) * 0.5f;
        // A target to the right tilts the helicopter clockwise, nose down towards it.
        goal = d.x > -rotationValue ? a : -a;
        goal = std::clamp(goal, -limitAngle, limitAngle);
        if (m_rigid) m_rigid->SetFreezeRotation(false);
    } else {
        SpeedX = SpeedX * (1 - dt);
        if (rotation > -0.2f && rotation < 0.2f) {
            if (m_rigid) {
                m_rigid->SetRotation(0);
                m_rigid->SetFreezeRotation(true);
            } else {
                Vec3 e = GetTransform().EulerAngles();
                GetTransform().SetEulerAngles(Vec3(e.x, e.y, 0));
            }
            return;
        }
    }
    float next = rotation + (goal - rotation) * std::min(2 * dt, 1.0f);
    if (m_rigid) {
        // The tilt rule never asks for more than limitAngle either way. Pressed against a hill, the
        // contact's position correction turns the freed body a little every step, far faster than
        // the tilt's 4 % a step brings it back, and a child who keeps pushing ends up upside down.
        // So the turn is held inside the tilt's own range: what contacts add beyond it is taken off.
        next = std::clamp(next, -limitAngle, limitAngle);
        m_rigid->MoveRotation(next);
    }
    else {
        Vec3 e = GetTransform().EulerAngles();
        GetTransform().SetEulerAngles(Vec3(e.x, e.y, next));
    }
}

void helicopterMove::SpinDown(float dt) {
    if (m_helpType == helpType::absorb) return; // the saucer keeps its spin at the end
    float step = helicopterLaunchSpeed * dt * 0.5f;
    for (auto& p : propeller)
        if (p) p->timeScale = MoveTowards(p->timeScale, 0, step);
    for (auto& r : propellerRotation)
        if (r) r->SetDuration(MoveTowards(r->duration, 0, step));
}

Vec3 helicopterMove::SmoothDamp(const Vec3& current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                                float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 originalTo = target;
    // Limit the distance covered so the speed stays below the top speed.
    float maxChange = maxSpeed * smoothTime;
    float len = glm::length(change);
    if (len > maxChange && len > 0) change = change / len * maxChange;
    target = current - change;
    Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vec3 output = target + (change + temp) * decay;
    // Never overshoot: once past the goal, land on it.
    if (glm::dot(originalTo - current, output - originalTo) > 0) {
        output = originalTo;
        velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : Vec3(0);
    }
    return output;
}

// ---- engine sound ----------------------------------------------------------------------------------

void helicopterMove::Play(const std::string& clip, float volume) {
    if (auto* audio = App::MgrAudio()) audio->Play(clip, false, volume, 1);
}

void helicopterMove::moveNormal() {
    CrossFade(mIdleAudio, idleFade_, 0);
    CrossFade(mMoveAudio, moveFade_, 0.75f);
}

void helicopterMove::idleNormal() {
    CrossFade(mMoveAudio, moveFade_, 0);
    CrossFade(mIdleAudio, idleFade_, 0.75f);
}

void helicopterMove::CrossFade(sky::Ref<sky::AudioSource>& source, sky::RoutineHandle& fade, float goal) {
    if (fade.Running()) StopRoutine(fade);
    if (!source) return;
    fade = StartRoutine(FadeVolume(source, goal));
}

sky::Routine helicopterMove::FadeVolume(sky::Ref<sky::AudioSource> source, float goal) {
    while (true) {
        co_await sky::WaitFixedStep{};
        if (!source) co_return;
        float v = source->Volume();
        if (std::fabs(goal - v) < 0.05f) {
            source->SetVolume(goal);
            co_return;
        }
        source->SetVolume(v + (goal - v) * (3 * sky::Time::FixedDeltaTime()));
    }
}

void helicopterMove::OnFingerDown(const sky::Gesture&) {
    if (state != helicopterState::stop) moveNormal();
}

void helicopterMove::OnFingerUp(const sky::Gesture&) {
    if (state != helicopterState::stop) idleNormal();
}

// ---- ground contact --------------------------------------------------------------------------------

void helicopterMove::OnCollisionEnter2D(const sky::Collision2D& c) {
    if (c.gameObject && c.gameObject->CompareTag("Terrain")) isGround = true;
}

void helicopterMove::OnCollisionExit2D(const sky::Collision2D& c) {
    if (c.gameObject && c.gameObject->CompareTag("Terrain")) isGround = false;
}
