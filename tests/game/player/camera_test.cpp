// MainCameraZuv and CameraFollow: placement inside the limits at hand-over, the rate that rises
// after steering for a while, the look-ahead, the left limit that holds only in flight, the shake of
// the rig with its sound, and the plain clamped follower.
#include "game/player/CameraFollow.hpp"
#include "game/player/MainCameraZuv.hpp"

#include "game/audio/MgrAudio.hpp"

#include "player_world.hpp"

#include <cmath>

using namespace player_test;
using sky::Vec2;
using sky::Vec3;

namespace {

class Cameras : public PlayerWorld {
protected:
    MainCameraZuv* Zuv() { return engine.FindWithTag("MainCamera")->GetComponent<MainCameraZuv>(); }
    Vec3 CamPos() { return engine.FindWithTag("MainCamera")->GetTransform().Position(); }
    // 60 degrees of vertical view at 10 units on a 16:9 screen.
    static constexpr float kH = 5.7735027f;
    static constexpr float kW = kH * 16.0f / 9.0f;
};

TEST_F(Cameras, HandOverPlacesTheViewInsideTheLimits) {
    struct Case {
        const char* name;
        Vec3 born;
        Vec2 expect; // the camera's x and y right after hand-over
    };
    // Limits: top 40, bottom -30, left -60, right 60.
    const Case cases[] = {
        {"near the right limit: right edge on it", {55, 0, 0}, {60 - kW, 0}},
        {"near the left limit: left edge on it", {-58, 0, 0}, {-60 + kW, 0}},
        {"near the bottom: bottom edge on it", {0, -28, 0}, {0, -30 + kH}},
        {"near the top: top edge on it", {0, 39, 0}, {0, 40 - kH}},
        {"well inside: on the helicopter", {3, 2, 0}, {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPlan plan;
        plan.helicopter = "fixture/helicopter-absorb1"; // no start-height offset
        plan.born = c.born;
        plan.corners = {{-70, 50, 0}, {70, -40, 0}};
        // Loaded without running a frame: the camera is where the hand-over put it.
        App::MgrData()->chooseHelicopter = plan.helicopter;
        ASSERT_TRUE(engine.LoadSceneFromJson(LevelJson(plan), "level"));
        Vec3 cam = CamPos();
        EXPECT_NEAR(cam.x, c.expect.x, 1e-3f);
        EXPECT_NEAR(cam.y, c.expect.y, 1e-3f);
        EXPECT_EQ(cam.z, -10.0f);
        EXPECT_TRUE(Zuv()->isInit);
        EXPECT_EQ(Zuv()->cameraLimitRange, plan.limits);
        EXPECT_EQ(Zuv()->SmoothSpeedCache, 10.0f);
    }
}

TEST_F(Cameras, FollowRateRisesOnlyAfterSteeringForAWhile) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    auto* zuv = Zuv();
    Press(HeliPos() + Vec3(5, 1, 0));
    Seconds(0.5);
    EXPECT_EQ(zuv->SmoothSpeed, 10.0f);
    EXPECT_NEAR(zuv->delay, 0.5f, 0.03f);
    Seconds(0.5);
    // 0.4 s past 0.6 s at 5 per second.
    EXPECT_NEAR(zuv->SmoothSpeed, 12.0f, 0.15f);
    Seconds(3);
    EXPECT_EQ(zuv->SmoothSpeed, 20.0f);
    Release();
    Frames(2);
    EXPECT_EQ(zuv->delay, 0.0f);
    Seconds(1);
    EXPECT_EQ(zuv->SmoothSpeed, 10.0f) << "back at 15 per second";
    // The end of the level counts as steering.
    zuv->isEnd = true;
    Seconds(2);
    EXPECT_GT(zuv->SmoothSpeed, 15.0f);
}

TEST_F(Cameras, LooksAheadWhileSteeringAndTheLeadFades) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    auto* zuv = Zuv();
    Press(HeliPos() + Vec3(8, 0, 0));
    for (int i = 0; i < 60 * 2; ++i) {
        Drag(HeliPos() + Vec3(8, 0, 0));
        Frames(1);
    }
    // Flying right: the offset is the smoothing velocity's direction with x times 2.5.
    EXPECT_NEAR(zuv->SpeedCache.x, 2.5f, 0.1f);
    EXPECT_NEAR(zuv->SpeedCache.y, 0.0f, 0.1f);
    EXPECT_GT(CamPos().x - HeliPos().x, 1.5f);
    EXPECT_LT(CamPos().x - HeliPos().x, 2.5f + 1e-3f);
    Release();
    Seconds(2);
    EXPECT_NEAR(zuv->SpeedCache.x, 0.0f, 0.05f);
    EXPECT_NEAR(CamPos().x, HeliPos().x, 0.1f);
}

TEST_F(Cameras, LeftLimitHoldsOnlyInFlight) {
    LevelPlan plan;
    plan.born = {-56, 0, 0};
    plan.corners = {{-58, 50, 0}, {70, -40, 0}};
    ASSERT_TRUE(LoadLevel(plan));
    Seconds(1);
    // Parked: the camera centres on the helicopter and shows space left of the limit.
    EXPECT_NEAR(CamPos().x, HeliPos().x, 0.05f);
    EXPECT_LT(CamPos().x - kW, -60.0f);
    TakeOff();
    Seconds(2);
    // Flying: the view's centre keeps a whole view width from the left limit.
    EXPECT_NEAR(CamPos().x, -60 + 2 * kW, 0.05f);
}

TEST_F(Cameras, ShakeMovesTheRigAndPlaysHouseBreakOnce) {
    ASSERT_TRUE(LoadLevel());
    auto* zuv = Zuv();
    auto* rig = engine.Find("Camera Rig");
    auto* audio = App::MgrAudio();
    zuv->setShakeCamera(Vec3(0.5f, 0.5f, 0), 0.5f);
    ASSERT_TRUE(audio->IsPlaying("house break"));
    sky::AudioSource* sound = audio->GetAudio("house break");
    float moved = 0;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        moved = std::max(moved, glm::length(rig->GetTransform().Position()));
    }
    double played = sound->Time();
    EXPECT_GT(played, 0.1);
    zuv->setShakeCamera(Vec3(0.5f, 0.5f, 0), 0.5f);
    EXPECT_GE(sound->Time(), played) << "a second shake does not start the sound again";
    Seconds(1);
    EXPECT_GT(moved, 0.05f);
    EXPECT_LT(moved, 0.75f);
    EXPECT_NEAR(glm::length(rig->GetTransform().Position()), 0.0f, 1e-4f) << "the rig comes back";

    // Blocked by the switch; a camera without a rig cannot shake.
    zuv->shakeSwitch = true;
    zuv->setShakeCamera(Vec3(1, 1, 0), 0.5f);
    Frames(6);
    EXPECT_NEAR(glm::length(rig->GetTransform().Position()), 0.0f, 1e-4f);
    auto* free = engine.CreateGameObject("Free Camera");
    auto* lone = free->AddComponent<MainCameraZuv>();
    lone->setShakeCamera(Vec3(1, 1, 0), 0.5f);
    Frames(6);
    EXPECT_EQ(free->GetTransform().Position(), Vec3(0));
}

TEST_F(Cameras, FollowWithoutFourLimitsChasesTheTarget) {
    LevelPlan plan;
    plan.limits = {};
    ASSERT_TRUE(LoadLevel(plan));
    TakeOff();
    heli->state = helicopterState::control;
    heli->pointPosition = false;
    heli->targetPosition = Vec3(20, 10, 0);
    Seconds(6);
    EXPECT_NEAR(CamPos().x, HeliPos().x, 0.05f);
    EXPECT_NEAR(CamPos().y, HeliPos().y, 0.05f);
}

TEST_F(Cameras, CameraFollowClampsAndCorrectsForTheScreenShape) {
    auto* camGo = engine.CreateGameObject("Cam");
    camGo->GetTransform().SetPosition(Vec3(0, 0, -10));
    auto* cam = camGo->AddComponent<sky::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    auto* target = engine.CreateGameObject("Target");
    target->GetTransform().SetPosition(Vec3(100, -100, 0));
    // Added to a live object: its creation step runs at once, with the fields already set, so
    // build it inactive and switch it on.
    auto* holder = engine.CreateGameObject("Holder");
    holder->SetActive(false);
    camGo->SetParent(holder);
    auto* follow = camGo->AddComponent<CameraFollow>();
    follow->_MaxXAndY = {20, 10};
    follow->_MinXAndY = {-20, -10};
    follow->_Target = target;
    holder->SetActive(true);
    ASSERT_TRUE(follow->m_Limit);
    // 16:9 against 4:3: (1.7778 - 1.3333) x 5 = 2.2222 pulled in from each side.
    EXPECT_NEAR(follow->_MaxXAndY.x, 20 - 2.2222f, 1e-3f);
    EXPECT_NEAR(follow->_MinXAndY.x, -20 + 2.2222f, 1e-3f);
    Seconds(2);
    Vec3 p = camGo->GetTransform().Position();
    EXPECT_NEAR(p.x, 20 - 2.2222f, 1e-3f);
    EXPECT_NEAR(p.y, -10.0f, 1e-3f);
    EXPECT_EQ(p.z, -10.0f);

    // No limits: the follow is immediate once the game has run 1 / smoothing seconds.
    auto* free = engine.CreateGameObject("Free");
    free->AddComponent<sky::Camera>();
    auto* plain = free->AddComponent<CameraFollow>();
    plain->_Target = target;
    EXPECT_FALSE(plain->m_Limit);
    Frames(1);
    EXPECT_NEAR(free->GetTransform().Position().x, 100.0f, 1e-3f);
    EXPECT_NEAR(free->GetTransform().Position().y, -100.0f, 1e-3f);
}

} // namespace
