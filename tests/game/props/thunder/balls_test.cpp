// The two swinging electric balls knocking each other for as long as the level lasts (in turns,
// each knock arming the other side, a star and a bolt out of the meeting point, the flash shown for
// 1.5 s), a ball without a partner that only flashes; and the flying balls: let go one after
// another by the holder, turning to face their flight, gone below -50, a hit that shocks and drops
// the helicopter, and a helicopter already shocked that only hears them crackle.
#include "storm_world.hpp"

#include "engine/physics/rigidbody2d.hpp"
#include "game/props/thunder/elecBallMainScript.hpp"
#include "game/props/thunder/elecBallScript.hpp"
#include "game/props/thunder/impactLeft.hpp"
#include "game/props/thunder/impactRight.hpp"

#include <cmath>

using namespace storm_test;

namespace {

class Swing : public StormWorld {
protected:
    void SetUp() override {
        Fly();
        // In view of the main camera, low and to the side of the helicopter.
        rig = Place("thunder/SwingBalls", HeliPos() + Vec3(5, -5, 0));
        left = Of<impactLeft>(rig->Find("LeftAll/Ball"));
        right = Of<impactRight>(rig->Find("RightAll/Ball"));
        glow = rig->Find("Glow");
        ASSERT_TRUE(left && right && glow);
    }
    /// Runs `seconds`, noting each knock: which side was armed before and disarmed after (or
    /// flashed, for a ball that cannot disarm).
    void Watch(double seconds) {
        bool l = left->isCheck, r = right->isCheck, g = glow->ActiveSelf();
        for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) {
            Frames(1);
            if (l && !left->isCheck) knocks.push_back('L');
            if (r && !right->isCheck) knocks.push_back('R');
            if ((l && !left->isCheck) || (r && !right->isCheck)) {
                // Lit by the knock, unless an earlier knock's 1.5 s ran out in this same frame
                // (each knock switches the flash off 1.5 s after itself).
                bool earlierEnds = false;
                for (double t : knockTimes) earlierEnds |= std::fabs(Now() - t - 1.5) < 0.03;
                flashedAtKnock += glow->ActiveSelf() || earlierEnds;
                knockTimes.push_back(Now());
            }
            if (!g && glow->ActiveSelf()) glowOn.push_back(Now());
            if (g && !glow->ActiveSelf()) glowOff.push_back(Now());
            stars = std::max(stars, CountNamed("Star"));
            l = left->isCheck, r = right->isCheck, g = glow->ActiveSelf();
        }
    }
    sky::GameObject* rig = nullptr;
    sky::GameObject* glow = nullptr;
    impactLeft* left = nullptr;
    impactRight* right = nullptr;
    std::string knocks;
    int flashedAtKnock = 0;
    std::vector<double> knockTimes;
    std::vector<double> glowOn, glowOff;
    int stars = 0;
};

TEST_F(Swing, BallsKnockEachOtherInTurnsForTheWholeLevel) {
    Frames(1);
    // The left one is pushed away at the start, at 10 units a second, and armed 0.1 s later.
    EXPECT_EQ(left->leftList.size(), 2u) << "the rod and the ball";
    EXPECT_EQ(right->rightList.size(), 2u);
    EXPECT_LT(left->rigidLeft->Velocity().x, -3.0f);
    EXPECT_FALSE(left->isCheck);
    Seconds(0.15);
    EXPECT_TRUE(left->isCheck);
    EXPECT_FALSE(right->isCheck);

    Watch(30);
    ASSERT_GE(knocks.size(), 8u) << knocks;
    for (std::size_t i = 0; i < knocks.size(); ++i) EXPECT_EQ(knocks[i], i % 2 ? 'R' : 'L') << knocks;
    EXPECT_EQ(flashedAtKnock, static_cast<int>(knocks.size())) << "every knock flashes";
    // A flash lasts 1.5 s (a knock within a flash keeps it on: its own switch-off comes later).
    ASSERT_FALSE(glowOff.empty());
    EXPECT_GE(glowOff.front() - glowOn.front(), 1.5 - 0.05);
    EXPECT_GE(stars, 1);
    EXPECT_LE(stars, 2) << "a star lasts 1.5 s";
    EXPECT_EQ(CountNamed("KnockBolt"), 0) << "a bolt lasts 1.1 s";
    // Still going after 30 s, and pushed at full strength each time.
    const std::size_t soFar = knocks.size();
    Watch(6);
    EXPECT_GT(knocks.size(), soFar);
}

TEST_F(Swing, BallWithoutPartnerOnlyFlashes) {
    right->beForceTarget.Reset();
    Watch(12);
    // The left knocks once and pushes the right; the right comes back but pushes nobody, so it
    // stays armed, and each of its knocks still flashes.
    ASSERT_GE(knocks.size(), 1u);
    EXPECT_EQ(knocks, "L");
    EXPECT_TRUE(right->isCheck);
    EXPECT_GE(glowOn.size(), 2u) << "the left's knock and at least one of the right's";
}

class Balls : public StormWorld {
protected:
    void SetUp() override {
        Fly();
        holder = Place("thunder/BallCloud", HeliPos() + Vec3(60, 8, 0));
        es = Of<elecBallScript>(holder);
        ASSERT_NE(es, nullptr);
        ASSERT_EQ(es->elecBall.size(), 4u);
        Frames(2);
    }
    sky::GameObject* holder = nullptr;
    elecBallScript* es = nullptr;
};

TEST_F(Balls, HolderLetsItsBallsGoOneAfterAnother) {
    es->OnTriggerEnter2D(PlayerCollider());
    Frames(1);
    EXPECT_TRUE(es->isin) << "only the helicopter's body lets them go";
    for (auto& b : es->elecBall) EXPECT_TRUE(b->IsKinematic());

    es->OnTriggerEnter2D(BodyCollider());
    EXPECT_FALSE(es->isin);
    std::vector<double> released(4, -1);
    const double t0 = Now();
    RunUntil([&] {
        for (std::size_t i = 0; i < 4; ++i)
            if (released[i] < 0 && es->elecBall[i] && !es->elecBall[i]->IsKinematic()) released[i] = Now() - t0;
        return released[3] >= 0;
    }, 3);
    for (std::size_t i = 0; i < 4; ++i) ASSERT_GE(released[i], 0) << i;
    EXPECT_LT(released[0], 0.02);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_GE(released[i] - released[i - 1], 0.4 - 0.02) << i;
        EXPECT_LE(released[i] - released[i - 1], 0.6 + 0.02) << i;
    }
    Frames(2);
    for (auto& b : es->elecBall) {
        EXPECT_GE(b->Mass(), 0.5f);
        EXPECT_LE(b->Mass(), 1.0f);
        EXPECT_GE(b->GravityScale(), 0.6f);
        EXPECT_LE(b->GravityScale(), 0.8f);
    }
    // A second entry lets nothing go again.
    es->OnTriggerEnter2D(BodyCollider());
    EXPECT_FALSE(es->isin);

    // Thrown left, they fall and face their flight (nose first with isLerp).
    auto* ball = es->elecBall[0].Get();
    Seconds(0.5);
    ASSERT_NE(ball, nullptr);
    sky::Vec2 v = ball->Velocity();
    EXPECT_LT(v.x, -2.5f);
    EXPECT_GT(v.x, -5.5f);
    // It turns by the frame's share of the way each frame, so it lags a little behind its flight.
    sky::Vec3 up = ball->GetTransform().Up();
    EXPECT_GT(glm::dot(glm::normalize(sky::Vec2(up.x, up.y)), glm::normalize(v)), 0.5f);
    // Far below, every ball is gone.
    sky::Ref<sky::GameObject> last(es->elecBall[3]->GetGameObject());
    ASSERT_TRUE(RunUntil([&] { return !last; }, 20));
    for (auto& b : es->elecBall) EXPECT_FALSE(b);
}

TEST_F(Balls, RotationFollowsTheFlight) {
    // Without isLerp the ball's down direction is turned onto its flight at once; a ball at rest
    // keeps no turn.
    auto* ball = es->elecBall[1].Get();
    auto* em = ball->GetComponent<elecBallMainScript>();
    em->isLerp = false;
    ball->SetBodyType(sky::RigidbodyType2D::Dynamic);
    ball->SetGravityScale(0);
    struct Case {
        sky::Vec2 v;
        float angle;
    } cases[] = {{{-4, 0}, 270}, {{4, 0}, 90}, {{0, -3}, 0}, {{3, 3}, 135}, {{0, 0}, 0}};
    for (const Case& c : cases) {
        ball->SetVelocity(c.v);
        Frames(1);
        float z = ball->GetTransform().EulerAngles().z;
        EXPECT_NEAR(std::fmod(z - c.angle + 540.0f, 360.0f) - 180.0f, 0.0f, 0.5f) << c.v.x << "," << c.v.y;
    }
    // With isLerp its nose (up) turns onto the flight by the frame time's share of the way: a
    // quarter turn to go, one frame of 1/60 s turns it by about 1.5 degrees.
    em->isLerp = true;
    ball->GetTransform().SetRotation(sky::Quat(1, 0, 0, 0));
    ball->SetVelocity({4, 0});
    Frames(1);
    float z = ball->GetTransform().EulerAngles().z - 360.0f;
    EXPECT_LT(z, -0.5f);
    EXPECT_GT(z, -2.5f);
}

TEST_F(Balls, HitShocksAndDropsTheHelicopter) {
    auto* ball = es->elecBall[0].Get();
    auto* em = ball->GetComponent<elecBallMainScript>();
    sky::Ref<sky::GameObject> ref(ball->GetGameObject());
    heli->currVel = Vec3(0, 2, 0);
    em->OnTriggerEnter2D(PlayerCollider());
    EXPECT_FLOAT_EQ(heli->currVel.y, 2.0f - 15.0f);
    EXPECT_FALSE(heli->pointPosition);
    EXPECT_TRUE(heli->isElec);
    Frames(1);
    EXPECT_FALSE(ref) << "the ball is gone at the touch";
    const double hit = Now();
    ASSERT_TRUE(RunUntil([&] { return heli->pointPosition; }, 0.5));
    EXPECT_NEAR(Now() - hit, 0.1, 0.04);
    EXPECT_LT(glm::length(heli->targetPosition - HeliPos()), 0.3f) << "it heads for where it was knocked to";
}

TEST_F(Balls, AlreadyShockedHelicopterOnlyHearsACrackle) {
    auto* ball = es->elecBall[0].Get();
    auto* em = ball->GetComponent<elecBallMainScript>();
    sky::Ref<sky::GameObject> ref(ball->GetGameObject());
    heli->StartRoutine(heli->showElect());
    ASSERT_TRUE(heli->isElec);
    heli->currVel = Vec3(0);
    for (const char* clip : {"light_ball1", "light_ball2", "light_ball3"}) ASSERT_EQ(OneShots(clip), 0);
    em->OnTriggerEnter2D(PlayerCollider());
    EXPECT_FLOAT_EQ(heli->currVel.y, 0.0f);
    EXPECT_TRUE(heli->pointPosition);
    Frames(1);
    EXPECT_TRUE(ref) << "it flies on";
    int crackles = 0;
    for (const char* clip : {"light_ball1", "light_ball2", "light_ball3"}) crackles += OneShots(clip);
    EXPECT_EQ(crackles, 1);
}

} // namespace
