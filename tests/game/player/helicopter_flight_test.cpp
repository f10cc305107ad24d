// helicopterMove flight: the take-off's timing from the first touch, touches that must not start it,
// the glide after steering, clamping to the flight area, the tilt of sideways and vertical chases,
// the 0.2-degree snap, the bob, smoothing kicks and the saucer's own sounds.
#include "game/player/FingerHelper.hpp"
#include "game/player/RotationTween.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"

#include "player_world.hpp"

#include <cmath>
#include <optional>

using namespace player_test;
using sky::Vec2;
using sky::Vec3;

namespace {

class Flight : public PlayerWorld {};

struct Sample {
    double t;
    helicopterState state;
    bool fingerSwitch;
    float rotorSpeed;
};

TEST_F(Flight, TakeOffTimingFromTheFirstTouch) {
    ASSERT_TRUE(LoadLevel());
    EXPECT_EQ(heli->state, helicopterState::stop);
    EXPECT_FALSE(heli->canOperation);
    auto* platform = engine.FindWithTag("startPlatform")->GetComponent<sky::Collider2D>();
    EXPECT_TRUE(platform->Enabled());
    EXPECT_EQ(heli->playerSkele->CurrentAnimationName(0), "huxi");
    Frames(30);
    EXPECT_EQ(heli->state, helicopterState::stop) << "no touch, no take-off";

    std::vector<Sample> samples;
    engine.OnAfterPhysicsStep([&] {
        samples.push_back({sky::Time::GameTime(), heli->state, level->fingerHelper->FingerSwitch,
                           heli->propeller[0]->timeScale});
    });
    Press(HeliPos() + Vec3(4, 3, 0)); // the finger stays down through the whole launch
    Seconds(3);

    auto firstWhere = [&](auto pred) -> std::optional<double> {
        for (auto& s : samples)
            if (pred(s)) return s.t;
        return std::nullopt;
    };
    auto touch = firstWhere([](const Sample& s) { return !s.fingerSwitch; });
    auto launch = firstWhere([](const Sample& s) { return s.rotorSpeed > 0.7f; });
    auto fly = firstWhere([](const Sample& s) { return s.state == helicopterState::fly; });
    ASSERT_TRUE(touch && launch && fly);
    auto back = firstWhere([&](const Sample& s) { return s.t > *fly && s.fingerSwitch; });
    ASSERT_TRUE(back);
    EXPECT_NEAR(*launch - *touch, 1.2, 0.05);
    EXPECT_NEAR(*fly - *launch, 0.7, 0.05);
    EXPECT_NEAR(*back - *fly, 0.6, 0.05);

    EXPECT_TRUE(heli->canOperation);
    EXPECT_FALSE(platform->Enabled()) << "the platform lets go once the helicopter flies";
    EXPECT_EQ(heli->propeller[0]->timeScale, 1.0f);
    EXPECT_FLOAT_EQ(heli->propellerRotation[0]->duration, 0.8f);
    EXPECT_GT(HeliPos().y, 0.3f) << "the overlapping launch routines lift it";
    EXPECT_NEAR(heli->mIdleAudio->Volume(), 0.75f, 0.05f);
}

TEST_F(Flight, TouchesThatDoNotStartOrRestartTheTakeOff) {
    // A finger on a button of the UI never starts it.
    sky::Json ui = {{"name", "UI"},
                    {"components", sky::Json::array({{{"type", "UIRoot"}}})},
                    {"children", sky::Json::array({{{"name", "Button"},
                                                    {"position", {-462, 238, 0}},
                                                    {"components", sky::Json::array({{{"type", "UISprite"}, {"size", {100, 100}}},
                                                                                     {{"type", "UIHitArea"}}})}}})}};
    LevelPlan plan;
    plan.extraObjects.push_back(ui);
    ASSERT_TRUE(LoadLevel(plan));
    Down({62.5f, 62.5f});
    Seconds(1);
    Up({62.5f, 62.5f});
    Seconds(2.5);
    EXPECT_EQ(heli->state, helicopterState::stop);
    EXPECT_FALSE(heli->isInputLaunch);

    // A second touch during the launch changes nothing: the helper is off until it completes.
    std::vector<double> flyAt;
    engine.OnAfterPhysicsStep([&] {
        if (heli->state == helicopterState::fly && flyAt.empty()) flyAt.push_back(sky::Time::GameTime());
    });
    double start = Now();
    Press(HeliPos() + Vec3(0, 4, 0));
    Frames(2);
    Release();
    Seconds(0.5);
    Press(HeliPos() + Vec3(-6, 4, 0));
    EXPECT_FALSE(level->fingerHelper->getFinger());
    Frames(3);
    EXPECT_EQ(heli->targetPosition, level->bornObject->GetTransform().Position());
    Release();
    Seconds(2.5);
    ASSERT_EQ(flyAt.size(), 1u);
    EXPECT_NEAR(flyAt[0] - start, 1.2 + 0.7, 0.06);
}

TEST_F(Flight, GlideAfterSteeringGrowsWithTheTimeSteered) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    // Steer right for 1 s, then lift: tempLerp has grown from 3 by 2 per second.
    Press(HeliPos() + Vec3(12, 0, 0));
    Seconds(1);
    EXPECT_NEAR(heli->tempLerp, 5.0f, 0.05f);
    EXPECT_TRUE(heli->isSave);
    Vec3 lastTarget = heli->targetPosition;
    Release();
    Frames(1);
    Vec3 at = HeliPos();
    // The new target lies the glide distance on, along the way to the old target.
    Vec3 glide = heli->targetPosition - at;
    EXPECT_FALSE(heli->isSave);
    EXPECT_EQ(heli->tempLerp, 3.0f);
    EXPECT_NEAR(glm::length(Vec2(glide.x, glide.y)), 5.0f, 0.2f);
    Vec3 way = glm::normalize(lastTarget - at);
    EXPECT_GT(glm::dot(glm::normalize(glide), way), 0.99f);

    // Then it bobs around that point: its goal runs from 0 to 2 units above it and back every 4 s;
    // the smoothing lags behind the goal, so the swing is smaller and centred on 1.
    Vec3 hoverTarget = heli->targetPosition;
    float lo = 1e9f, hi = -1e9f;
    Seconds(4);
    double lowAt = 0, highAt = 0;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        float dy = HeliPos().y - hoverTarget.y;
        if (dy < lo) lo = dy, lowAt = Now();
        if (dy > hi) hi = dy, highAt = Now();
    }
    EXPECT_EQ(heli->targetPosition, hoverTarget);
    EXPECT_GT(hi - lo, 1.0f);
    EXPECT_LT(hi - lo, 2.0f);
    EXPECT_NEAR((hi + lo) / 2, 1.0f, 0.1f);
    EXPECT_NEAR(std::fabs(highAt - lowAt), 2.0, 0.15) << "half of the 4 s cycle between low and high";
    EXPECT_NEAR(HeliPos().x, hoverTarget.x, 0.05f);
}

TEST_F(Flight, FingerOutsideTheAreaIsClampedAndPressingTheEdgeGivesNoGlide) {
    LevelPlan plan;
    plan.corners = {{-8, 6, 0}, {8, -4, 0}};
    ASSERT_TRUE(LoadLevel(plan));
    TakeOff();
    // Far beyond the right edge and the top.
    Press(HeliPos() + Vec3(9, 9, 0));
    float maxX = -1e9f, maxY = -1e9f;
    for (int i = 0; i < 60 * 5; ++i) {
        Frames(1);
        // The finger follows the camera so it keeps pointing beyond the corner.
        Drag(Vec3(30, 30, 0));
        maxX = std::max(maxX, HeliPos().x);
        maxY = std::max(maxY, HeliPos().y);
        EXPECT_LE(heli->targetPosition.x, 8.0f);
        EXPECT_LE(heli->targetPosition.y, 6.0f);
    }
    EXPECT_LE(maxX, 8.0f + 1e-3f);
    EXPECT_LE(maxY, 6.0f + 1e-3f);
    EXPECT_NEAR(HeliPos().x, 8.0f, 0.05f);
    EXPECT_NEAR(HeliPos().y, 6.0f, 0.05f);
    // Pressed into the corner, the look-ahead point is where it is: lifting leaves it there.
    Vec3 at = HeliPos();
    Release();
    Frames(1);
    EXPECT_NEAR(heli->targetPosition.x, at.x, 0.05f);
    EXPECT_NEAR(heli->targetPosition.y, at.y, 0.05f);
}

TEST_F(Flight, TiltOfSidewaysAndVerticalChases) {
    struct Case {
        const char* name;
        Vec3 finger; // relative to the helicopter, re-aimed every frame
        float tilt;  // settled rotation, degrees counter-clockwise
    };
    const Case cases[] = {
        {"right", {6, 0, 0}, -35},
        {"left", {-6, 0, 0}, 35},
        {"up", {0, 5, 0}, 0},
        {"down", {0, -5, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadLevel());
        TakeOff();
        Press(HeliPos() + c.finger);
        float rot = 0;
        for (int i = 0; i < 60 * 3; ++i) {
            Drag(HeliPos() + c.finger);
            Frames(1);
            rot = heli->m_rigid->Rotation();
        }
        EXPECT_NEAR(rot, c.tilt, 0.5f);
        Release();
        Frames(2);
    }
}

// Flying hard into a hillside with the finger held, and flying on along it: contacts push the freed
// body round, but the helicopter never turns much beyond its tilt range, and it levels out once the
// finger is lifted.
TEST_F(Flight, RammingAHillNeverTurnsTheHelicopterOver) {
    LevelPlan plan;
    // A slope to the lower right of the start, like a sea stack's flank.
    plan.extraObjects.push_back({{"name", "Hill"},
                                 {"tag", "Terrain"},
                                 {"position", {8, -3, 0}},
                                 {"components", sky::Json::array({{{"type", "PolygonCollider2D"},
                                                                    {"points", {{-4, -4}, {4, -4}, {3, 3}, {-1, 4}}}}})}});
    ASSERT_TRUE(LoadLevel(plan));
    TakeOff();
    float worst = 0;
    Press(HeliPos() + Vec3(8, -4, 0));
    for (int i = 0; i < 60 * 8; ++i) {
        // Down into the hill and on through it, the finger wobbling as a child's does.
        Drag(Vec3(14 + 2 * std::sin(i * 0.2f), -4 + 3 * std::sin(i * 0.13f), 0));
        Frames(1);
        worst = std::max(worst, std::fabs(std::remainder(heli->m_rigid->Rotation(), 360.0f)));
    }
    EXPECT_LT(worst, heli->limitAngle + 20) << "contacts turned the helicopter over";
    // Up into the open sky and let go: it levels out.
    Drag(HeliPos() + Vec3(0, 8, 0));
    Seconds(1.5);
    Release();
    Seconds(4);
    EXPECT_NEAR(std::remainder(heli->m_rigid->Rotation(), 360.0f), 0.0f, 0.5f);
}

TEST_F(Flight, LiftedFingerLevelsOutAndSnapsBelowAFifthOfADegree) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    Press(HeliPos() + Vec3(6, 0, 0));
    for (int i = 0; i < 60 * 2; ++i) {
        Drag(HeliPos() + Vec3(6, 0, 0));
        Frames(1);
    }
    ASSERT_LT(heli->m_rigid->Rotation(), -30.0f);
    EXPECT_FALSE(heli->m_rigid->FreezeRotation());
    Release();
    // Eases back by 2 x step per step; once within 0.2 degrees it is set to 0 and locked.
    bool snapped = false;
    float before = 0;
    for (int i = 0; i < 60 * 6 && !snapped; ++i) {
        before = heli->m_rigid->Rotation();
        Frames(1);
        snapped = heli->m_rigid->Rotation() == 0.0f;
    }
    ASSERT_TRUE(snapped);
    EXPECT_GT(std::fabs(before), 0.0f);
    EXPECT_LT(std::fabs(before), 0.3f);
    EXPECT_TRUE(heli->m_rigid->FreezeRotation());
}

TEST_F(Flight, SmoothingVelocityKickShowsAsAPushThatIsAbsorbed) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    // Flying itself along a level line to a far target, as a hazard finds it.
    heli->state = helicopterState::control;
    float line = HeliPos().y;
    heli->targetPosition = Vec3(28, line, 0);
    Seconds(0.5);
    heli->currVel += Vec3(0, 5, 0);
    float peak = line;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        peak = std::max(peak, HeliPos().y);
    }
    EXPECT_GT(peak, line + 0.5f) << "the kick throws it up";
    Seconds(3);
    EXPECT_NEAR(HeliPos().y, line, 0.05f) << "and the smoothing brings it back to its line";
}

TEST_F(Flight, ControlAndHelpStatesFlyToTheTargetOthersSet) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    // control: clamped to the area; help: not clamped.
    heli->state = helicopterState::control;
    heli->pointPosition = false;
    heli->targetPosition = Vec3(5, 40, 0);
    Seconds(6);
    EXPECT_NEAR(HeliPos().y, 20.0f, 0.1f);
    EXPECT_EQ(heli->targetPosition.y, 20.0f);
    heli->state = helicopterState::help;
    heli->targetPosition = Vec3(5, 25, 0);
    Seconds(6);
    EXPECT_NEAR(HeliPos().y, 25.0f, 0.1f);
    // locked: nothing moves it.
    heli->state = helicopterState::locked;
    heli->targetPosition = Vec3(-5, 0, 0);
    Vec3 at = HeliPos();
    Seconds(1);
    EXPECT_NEAR(glm::length(HeliPos() - at), 0.0f, 1e-3f);
}

TEST_F(Flight, SaucerUsesItsOwnSoundsAndKeepsItsSpinParked) {
    LevelPlan plan;
    plan.helicopter = "fixture/helicopter-absorb1";
    ASSERT_TRUE(LoadLevel(plan));
    EXPECT_EQ(heli->m_helpType, helpType::absorb);
    auto* audio = App::MgrAudio();
    ASSERT_NE(audio->GetAudio("UFO idling"), nullptr);
    ASSERT_NE(audio->GetAudio("UFO move"), nullptr);
    EXPECT_EQ(audio->GetAudio("idling"), nullptr);
    EXPECT_TRUE(heli->propellerRotation[0]->Enabled()) << "the saucer's spinners turn while parked";
    Press(HeliPos() + Vec3(0, 3, 0));
    Frames(3);
    EXPECT_FALSE(audio->IsPlaying("UFO start"));
    Seconds(0.6);
    EXPECT_TRUE(audio->IsPlaying("UFO start"));
    Release();
    Seconds(3);
    // The end of the level spins the others down; the saucer keeps its spin.
    heli->state = helicopterState::finish;
    Seconds(1);
    EXPECT_EQ(heli->propeller[0]->timeScale, 1.0f);
}

TEST_F(Flight, EngineSoundFollowsTheFinger) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    Seconds(1);
    EXPECT_NEAR(heli->mIdleAudio->Volume(), 0.75f, 1e-6f);
    EXPECT_EQ(heli->mMoveAudio->Volume(), 0.0f);
    Press(HeliPos() + Vec3(3, 0, 0));
    Seconds(2);
    EXPECT_EQ(heli->mIdleAudio->Volume(), 0.0f);
    EXPECT_NEAR(heli->mMoveAudio->Volume(), 0.75f, 1e-6f);
    Release();
    Frames(6);
    // Mid-fade: moving toward the goal by 3 x step each step, not there yet.
    EXPECT_GT(heli->mIdleAudio->Volume(), 0.0f);
    EXPECT_LT(heli->mIdleAudio->Volume(), 0.75f);
    Seconds(2);
    EXPECT_NEAR(heli->mIdleAudio->Volume(), 0.75f, 1e-6f);
    EXPECT_EQ(heli->mMoveAudio->Volume(), 0.0f);
}

TEST_F(Flight, SpinDownSlowsThePropellers) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    heli->state = helicopterState::finish;
    Seconds(1);
    // At most launch speed x step x 0.5 per step: 0.5 per second.
    EXPECT_NEAR(heli->propeller[0]->timeScale, 0.5f, 0.02f);
    Seconds(1.2);
    EXPECT_EQ(heli->propeller[0]->timeScale, 0.0f);
}

TEST(SmoothDamp, ReachesInAboutTheSmoothTimeWithinTheTopSpeed) {
    Vec3 v(0);
    Vec3 p(0);
    float fastest = 0;
    for (int i = 0; i < 150; ++i) {
        Vec3 next = helicopterMove::SmoothDamp(p, Vec3(100, 0, 0), v, 1, 10, 0.02f);
        fastest = std::max(fastest, glm::length(next - p) / 0.02f);
        p = next;
    }
    EXPECT_LE(fastest, 10.0f + 1e-3f);
    EXPECT_GT(fastest, 9.0f);
    EXPECT_GT(p.x, 24.0f) << "capped at 10 units/s, it covers a little under 30 units in 3 s";
    EXPECT_LT(p.x, 30.0f);
    // Unhindered by the top speed it follows the critically damped curve 1 - (1 + wt) e^(-wt),
    // w = 2 / smooth time: 0.908 of the way after two smooth times.
    v = Vec3(0);
    p = Vec3(0);
    for (int i = 0; i < 100; ++i) p = helicopterMove::SmoothDamp(p, Vec3(1, 0, 0), v, 1, 10, 0.02f);
    EXPECT_NEAR(p.x, 1 - 5 * std::exp(-4.0f), 0.01f);
    for (int i = 0; i < 1000; ++i) p = helicopterMove::SmoothDamp(p, Vec3(1, 0, 0), v, 1, 10, 0.02f);
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
}

} // namespace
