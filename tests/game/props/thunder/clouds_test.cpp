// The storm clouds and the electric zone in a level with the real ladder1 helicopter: the big
// cloud's strike (shock, knock-back, its three animations on their times) and its dispersal at the
// next touch; the small cloud's one burst, its brake on the helicopter's drift and the 0.2 s
// without the finger; the zone that shocks once.
#include "storm_world.hpp"

#include "game/props/thunder/thunderCloud.hpp"
#include "game/props/thunder/thunderForce.hpp"
#include "game/props/thunder/thunderScript.hpp"

#include <cmath>

using namespace storm_test;

namespace {

TEST_F(StormWorld, StormCloudStrikesThenDispersesAtTheNextTouch) {
    Fly();
    const Vec3 start = HeliPos();
    sky::GameObject* cloud = Place("thunder/Cloud", start + Vec3(60, 0, 0));
    auto* tc = Of<thunderCloud>(cloud);
    ASSERT_NE(tc, nullptr);
    Frames(2);
    EXPECT_EQ(Anim(cloud), "daiji");

    // Flown into: the cloud comes over the helicopter.
    cloud->GetTransform().SetPosition(start);
    ASSERT_TRUE(RunUntil([&] { return tc->impactCount == 1; }, 0.2));
    const double touched = Now();
    EXPECT_FALSE(tc->isin);
    EXPECT_EQ(Anim(cloud), "zhuangji");
    EXPECT_FALSE(heli->isElec) << "the shock comes 0.1 s after the bump";

    // Touches while it strikes are ignored.
    tc->OnTriggerEnter2D(PlayerCollider());
    EXPECT_EQ(tc->impactCount, 1);
    EXPECT_EQ(Anim(cloud), "zhuangji");

    ASSERT_TRUE(RunUntil([&] { return heli->isElec; }, 0.3));
    EXPECT_NEAR(Now() - touched, 0.1, 0.04);
    EXPECT_FALSE(heli->pointPosition);
    // The knock-back throws the helicopter well clear sideways.
    const float x0 = HeliPos().x;
    ASSERT_TRUE(RunUntil([&] { return Anim(cloud) == "shandian"; }, 1));
    EXPECT_NEAR(Now() - touched, 0.533, 0.04);
    Seconds(0.3);
    EXPECT_GT(std::fabs(HeliPos().x - x0), 2.0f);
    ASSERT_TRUE(RunUntil([&] { return Anim(cloud) == "daiji"; }, 1.5));
    EXPECT_NEAR(Now() - touched, 1.366, 0.05);
    EXPECT_TRUE(tc->isin);
    EXPECT_TRUE(heli->pointPosition);
    EXPECT_EQ(tc->impactCount, 1);

    // The next touch disperses it.
    Seconds(1.5);
    Hold();
    cloud->GetTransform().SetPosition(HeliPos());
    ASSERT_TRUE(RunUntil([&] { return Anim(cloud) == "xiaosan"; }, 0.3));
    const double dispersed = Now();
    EXPECT_EQ(OneShots("lightning dispear"), 1);
    EXPECT_FALSE(tc->isin);
    ASSERT_TRUE(RunUntil([&] { return !cloud->ActiveSelf(); }, 2));
    EXPECT_NEAR(Now() - dispersed, 1.5, 0.05);
    // Hidden, it never strikes again.
    tc->OnTriggerEnter2D(PlayerCollider());
    EXPECT_FALSE(cloud->ActiveSelf());
}

TEST_F(StormWorld, SmallCloudBurstsOnceAndBrakesTheDrift) {
    Fly();
    sky::GameObject* cloud = Place("thunder/SmallCloud", HeliPos() + Vec3(40, 0, 0));
    auto* ts = Of<thunderScript>(cloud);
    ASSERT_NE(ts, nullptr);
    Frames(2);
    EXPECT_EQ(Anim(cloud), "yun1");

    heli->currVel = Vec3(10, 0, 0);
    ts->OnTriggerEnter2D(PlayerCollider());
    const double burst = Now();
    EXPECT_EQ(Anim(cloud), "yun2");
    EXPECT_FALSE(Finger()->FingerSwitch);
    EXPECT_TRUE(heli->isElec) << "the cloud runs the shock from the touch";
    // 30 off along its own direction: a drift of 10 turns round to 20 the other way.
    EXPECT_NEAR(heli->currVel.x, -20.0f, 1e-4f);
    EXPECT_NEAR(heli->currVel.y, 0.0f, 1e-4f);

    // Bursting, it no longer reacts.
    heli->currVel = Vec3(0, 40, 0);
    ts->OnTriggerEnter2D(PlayerCollider());
    EXPECT_FLOAT_EQ(heli->currVel.y, 40.0f);
    heli->currVel = Vec3(0);

    ASSERT_TRUE(RunUntil([&] { return Finger()->FingerSwitch; }, 0.5));
    EXPECT_NEAR(Now() - burst, 0.2, 0.04);
    EXPECT_LT(glm::length(heli->targetPosition - HeliPos()), 0.5f) << "it stays where the brake left it";
    ASSERT_TRUE(RunUntil([&] { return Playing("lightning dispear"); }, 2));
    EXPECT_NEAR(Now() - burst, 1.5, 0.05);
    sky::Ref<sky::GameObject> ref(cloud);
    ASSERT_TRUE(RunUntil([&] { return !ref; }, 5));
    EXPECT_NEAR(Now() - burst, 5.0, 0.05);
}

// The brake along the drift's own direction, and a helicopter standing still (no direction: it
// stays still rather than being given a drift that is not a number).
TEST_F(StormWorld, SmallCloudBrakeAlongTheDrift) {
    Fly();
    struct Case {
        Vec3 drift, after;
    } cases[] = {{{10, 0, 0}, {-20, 0, 0}}, {{0, 40, 0}, {0, 10, 0}}, {{30, 40, 0}, {12, 16, 0}}, {{0, 0, 0}, {0, 0, 0}}};
    for (const Case& c : cases) {
        sky::GameObject* cloud = Place("thunder/SmallCloud", HeliPos() + Vec3(40, 0, 0));
        Frames(1);
        heli->currVel = c.drift;
        Of<thunderScript>(cloud)->OnTriggerEnter2D(PlayerCollider());
        EXPECT_NEAR(glm::length(heli->currVel - c.after), 0.0f, 1e-4f) << c.drift.x << "," << c.drift.y;
        EXPECT_TRUE(std::isfinite(heli->currVel.x) && std::isfinite(heli->currVel.y));
        engine.DestroyImmediate(cloud);
        Seconds(0.3);
    }
}

TEST_F(StormWorld, ElectricZoneShocksOnce) {
    Fly();
    sky::GameObject* zone = Place("thunder/ElectricZone", HeliPos() + Vec3(40, 0, 0));
    auto* tf = Of<thunderForce>(zone);
    Frames(2);
    zone->GetTransform().SetPosition(HeliPos());
    ASSERT_TRUE(RunUntil([&] { return heli->isElec; }, 0.2));
    EXPECT_FALSE(tf->isin);
    // The shock lasts 1.5 s; out and back in, the zone is spent.
    zone->GetTransform().SetPosition(HeliPos() + Vec3(40, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return !heli->isElec; }, 2));
    Hold();
    zone->GetTransform().SetPosition(HeliPos());
    Seconds(0.5);
    EXPECT_FALSE(heli->isElec);
}

// Something else than the helicopter (a tag other than "Player") touches nothing off.
TEST_F(StormWorld, OtherCollidersAreIgnored) {
    Fly();
    sky::GameObject* cloud = Place("thunder/Cloud", HeliPos() + Vec3(40, 0, 0));
    sky::GameObject* small = Place("thunder/SmallCloud", HeliPos() + Vec3(50, 0, 0));
    sky::GameObject* zone = Place("thunder/ElectricZone", HeliPos() + Vec3(60, 0, 0));
    Frames(2);
    sky::Collider2D* body = BodyCollider();
    ASSERT_NE(body, nullptr);
    Of<thunderCloud>(cloud)->OnTriggerEnter2D(body);
    Of<thunderScript>(small)->OnTriggerEnter2D(body);
    Of<thunderForce>(zone)->OnTriggerEnter2D(body);
    Frames(10);
    EXPECT_EQ(Of<thunderCloud>(cloud)->impactCount, 0);
    EXPECT_EQ(Anim(small), "yun1");
    EXPECT_TRUE(Of<thunderForce>(zone)->isin);
    EXPECT_FALSE(heli->isElec);
}

} // namespace
