// The wind props in a level with the real ladder1 helicopter: the pinwheel's spin and whirr for a
// pass from the left and from the right, several passes piling up, the lock-out of a pass from the
// right; the windmill wheel's kick and its regular pushes, a wheel that cannot be pushed; and the
// windmill's sound rising while it is seen (only while the windmill turns) and falling when not.
#include "../thunder/storm_world.hpp"

#include "engine/physics/rigidbody2d.hpp"
#include "game/props/wind/controlWindMill.hpp"
#include "game/props/wind/windScript.hpp"
#include "game/props/wind/windmill.hpp"

#include <algorithm>
#include <cmath>

using namespace storm_test;

namespace {

class Pinwheel : public StormWorld {
protected:
    void SetUp() override {
        Fly();
        // Out of the helicopter's way: the tests call the entry themselves, from either side.
        pin = Place("wind/Pinwheel", HeliPos() + Vec3(0, -30, 0));
        ws = Of<windScript>(pin);
        ASSERT_NE(ws, nullptr);
        Frames(2);
        ASSERT_TRUE(ws->mAs);
        EXPECT_FLOAT_EQ(ws->mAs->Volume(), 0.0f);
        EXPECT_FLOAT_EQ(ws->Duration(), 2.0f);
    }
    /// The helicopter passes on the given side of the pinwheel.
    void Pass(bool fromLeft) {
        Vec3 p = pin->GetTransform().Position();
        pin->GetTransform().SetPosition(Vec3(HeliPos().x + (fromLeft ? 1.0f : -1.0f), p.y, p.z));
        ws->OnTriggerEnter2D(PlayerCollider());
    }
    /// Runs until the spin is back at rest, noting the fastest and slowest turn and the loudest whirr.
    double Settle(double limit = 20) {
        const double t0 = Now();
        RunUntil([&] {
            fastest = std::min(fastest, ws->Duration());
            slowest = std::max(slowest, ws->Duration());
            loudest = std::max(loudest, ws->mAs->Volume());
            return ws->Duration() == 2.0f && ws->mAs->Volume() == 0.0f && ws->isIn;
        }, limit);
        return Now() - t0;
    }
    sky::GameObject* pin = nullptr;
    windScript* ws = nullptr;
    float fastest = 2, slowest = 2, loudest = 0;
};

TEST_F(Pinwheel, PassFromTheLeftSpinsItUpWithTheWhirrThenItRests) {
    Pass(true);
    EXPECT_TRUE(ws->isIn) << "passes from the left do not lock the pinwheel";
    Seconds(1.5);
    // 1.5 s of easing at 1 x the step from 2 towards 0.2 a turn: 0.2 + 1.8 x 0.98^75.
    EXPECT_NEAR(ws->Duration(), 0.2f + 1.8f * std::pow(0.98f, 75), 0.05f);
    EXPECT_GT(ws->mAs->Volume(), 0.7f);
    const double took = Settle();
    EXPECT_LT(took, 20) << "duration " << ws->Duration() << ", volume " << ws->mAs->Volume();
    EXPECT_LT(fastest, 0.65f);
    EXPECT_GT(loudest, 0.75f);
    EXPECT_FLOAT_EQ(slowest, 2.0f);
}

TEST_F(Pinwheel, PassFromTheRightSlowsItAndLocksOutNewPasses) {
    Pass(false);
    EXPECT_FALSE(ws->isIn);
    Seconds(0.5);
    // A new pass meanwhile changes nothing.
    const float d = ws->Duration();
    Pass(true);
    Frames(1);
    EXPECT_GE(ws->Duration(), d);
    Settle();
    EXPECT_GT(slowest, 4.0f) << "towards 5 s a turn";
    EXPECT_FLOAT_EQ(fastest, 2.0f);
    EXPECT_LE(loudest, 0.2f + 1e-4f);
    EXPECT_GT(loudest, 0.15f);
    EXPECT_TRUE(ws->isIn);
    EXPECT_FLOAT_EQ(ws->Duration(), 2.0f);
    EXPECT_FLOAT_EQ(ws->mAs->Volume(), 0.0f) << "the whirr fades out after the pass";
}

TEST_F(Pinwheel, SeveralPassesFromTheLeftStillEndAtRest) {
    for (int i = 0; i < 3; ++i) {
        Pass(true);
        Seconds(0.3);
    }
    Settle(30);
    EXPECT_LT(fastest, 0.5f) << "three changes pull harder together";
    EXPECT_FLOAT_EQ(ws->Duration(), 2.0f);
    EXPECT_FLOAT_EQ(ws->mAs->Volume(), 0.0f);
    EXPECT_TRUE(ws->isIn);
}

TEST_F(Pinwheel, TheWheelTurnsAtTheSpin) {
    sky::GameObject* wheel = pin->Find("Wheel");
    auto angle = [&] { return wheel->GetTransform().LocalEulerAngles().z; };
    // At rest a quarter turn takes half a second.
    float a0 = angle();
    Seconds(0.5);
    float turned = std::fmod(a0 - angle() + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 90.0f, 8.0f);
}

class Windmill : public StormWorld {
protected:
    sky::GameObject* PlaceMill(const Vec3& at) {
        sky::GameObject* mill = Place("wind/Windmill", at);
        wm = Of<windmill>(mill);
        wheel = mill->Find("Wheel");
        return mill;
    }
    windmill* wm = nullptr;
    sky::GameObject* wheel = nullptr;
};

TEST_F(Windmill, WheelGetsAKickThenAPushEveryHalfSecond) {
    Fly();
    sky::GameObject* mill = PlaceMill(HeliPos() + Vec3(0, -40, 0));
    ASSERT_NE(mill, nullptr);
    Frames(1);
    auto* rb = wheel->GetComponent<sky::Rigidbody2D>();
    ASSERT_TRUE(wm->rigid2D);
    const float r = 2.9f;
    EXPECT_NEAR(wm->PushTorque(), -2 * wm->Speed * 0.02f / r, 1e-4f);
    // The kick: an angular impulse on a disc of the wheel's mass and radius, clockwise.
    const float inertia = 0.5f * rb->Mass() * r * r;
    Seconds(0.1);
    const float expected = glm::degrees(wm->PushTorque() / inertia);
    EXPECT_LT(rb->AngularVelocity(), 0);
    EXPECT_NEAR(rb->AngularVelocity(), expected, std::fabs(expected) * 0.15f);

    // Then a push every 0.5 s: the spin picks up at those moments and slows in between.
    std::vector<double> pushes;
    float last = rb->AngularVelocity();
    const double t0 = Now();
    for (int i = 0; i < 60 * 3; ++i) {
        Frames(1);
        float w = rb->AngularVelocity();
        if (w < last - 1e-3f) pushes.push_back(Now() - t0);
        last = w;
    }
    ASSERT_GE(pushes.size(), 5u);
    for (std::size_t i = 1; i < pushes.size(); ++i) EXPECT_NEAR(pushes[i] - pushes[i - 1], 0.5, 0.04) << i;
    EXPECT_LT(rb->AngularVelocity(), -5.0f) << "it keeps turning";
}

TEST_F(Windmill, WheelThatCannotBePushedStandsStill) {
    Fly();
    // No wheel at all: switched off quietly.
    sky::GameObject* bare = engine.InstantiateJson(
        Json{{"name", "Bare"}, {"components", Json::array({{{"type", "windmill"}, {"Speed", 10}}})}}, "test");
    // A wheel without a circle collider: switched off with a warning naming it.
    sky::GameObject* mill = PlaceMill(HeliPos() + Vec3(0, -40, 0));
    engine.DestroyImmediate(wheel->GetComponent<sky::CircleCollider2D>());
    const auto warnings = sky::Log::Count(sky::LogLevel::Warning);
    Frames(2);
    EXPECT_FALSE(bare->GetComponent<windmill>()->Enabled());
    EXPECT_FALSE(wm->Enabled());
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), warnings + 1);
    EXPECT_NE(sky::Log::Last(1)[0].text.find("Wheel"), std::string::npos);
    Seconds(1);
    EXPECT_FLOAT_EQ(wheel->GetComponent<sky::Rigidbody2D>()->AngularVelocity(), 0.0f);
    (void)mill;
}

TEST_F(Windmill, SoundRisesWhileSeenAndOnlyWhileItTurns) {
    Fly();
    sky::GameObject* mill = PlaceMill(HeliPos() + Vec3(0, -4, 0)); // in view
    auto* cw = Of<controlWindMill>(mill);
    Frames(1);
    ASSERT_TRUE(cw->myAudioSource);
    ASSERT_TRUE(RunUntil([&] { return cw->myAudioSource->Volume() == 1.0f; }, 3));
    EXPECT_TRUE(cw->isSee);
    // Out of sight it falls silent.
    mill->GetTransform().SetPosition(HeliPos() + Vec3(200, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return cw->myAudioSource->Volume() == 0.0f; }, 3));
    EXPECT_FALSE(cw->isSee);
    // Seen again while the windmill stands switched off: no sound.
    wm->SetEnabled(false);
    mill->GetTransform().SetPosition(HeliPos() + Vec3(0, -4, 0));
    Seconds(2);
    EXPECT_TRUE(cw->isSee);
    EXPECT_FLOAT_EQ(cw->myAudioSource->Volume(), 0.0f);
    // Switched on again while it is seen, the sound comes up.
    wm->SetEnabled(true);
    EXPECT_TRUE(RunUntil([&] { return cw->myAudioSource->Volume() == 1.0f; }, 3));
}

TEST_F(StormWorld, WindSandboxRunsCleanly) {
    sky::Log::Reset();
    ASSERT_TRUE(engine.LoadSceneNow("sandbox/wind"));
    Seconds(5);
    auto* wheel = engine.Find("Windmill/Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_LT(wheel->GetComponent<sky::Rigidbody2D>()->AngularVelocity(), -5.0f);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), 0u);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}

} // namespace
