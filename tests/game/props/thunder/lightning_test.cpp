// The big bolts: a drop 0.4 s after the helicopter enters the row's zone, the straight 4 s fall of
// 100 units, the return and re-arming, a second entry that drops only the armed ones, and a bolt
// that meets the helicopter bursting into sparks that lean the way they fly and flashing the
// helicopter's burst of light.
#include "storm_world.hpp"

#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/particle_system.hpp"
#include "game/props/thunder/bigLightning.hpp"
#include "game/props/thunder/bigLightningControl.hpp"

#include <cmath>

using namespace storm_test;

namespace {

class Bolts : public StormWorld {
protected:
    void SetUp() override {
        Fly();
        row = Place("thunder/BoltRow", HeliPos() + Vec3(80, 10, 0));
        control = Of<bigLightningControl>(row);
        ASSERT_NE(control, nullptr);
        Frames(2);
        for (const char* n : {"Bolt1", "Bolt2", "Bolt3"}) {
            bolts.push_back(row->Find(n));
            ASSERT_NE(bolts.back(), nullptr) << n;
            hung.push_back(bolts.back()->GetTransform().Position());
        }
    }
    bigLightning* Bolt(int i) { return Of<bigLightning>(bolts[i]); }
    float Fallen(int i) { return hung[i].y - bolts[i]->GetTransform().Position().y; }

    sky::GameObject* row = nullptr;
    bigLightningControl* control = nullptr;
    std::vector<sky::GameObject*> bolts;
    std::vector<Vec3> hung;
};

TEST_F(Bolts, EveryChildIsRecordedWhereItHung) {
    // The thunder-head and the three bolts; the thunder-head has no bolt and is never dropped.
    ASSERT_EQ(control->lightningDic.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Bolt(i)->state, 1);
}

TEST_F(Bolts, DropFallsStraightForFourSecondsThenReArms) {
    Bolt(2)->state = 0; // a spent bolt: not dropped
    control->OnTriggerEnter2D(PlayerCollider());
    const double entered = Now();
    EXPECT_EQ(Bolt(0)->state, 0);
    EXPECT_EQ(Bolt(1)->state, 0);
    Seconds(0.35);
    EXPECT_NEAR(Fallen(0), 0.0f, 1e-4f) << "nothing moves for 0.4 s";
    // Halfway down (0.4 s + 2 s), linear: 50 units, straight down.
    ASSERT_TRUE(RunUntil([&] { return Now() - entered >= 2.4; }, 3));
    EXPECT_NEAR(Fallen(0), 50.0f, 1.0f);
    EXPECT_NEAR(bolts[0]->GetTransform().Position().x, hung[0].x, 1e-4f);
    EXPECT_NEAR(Fallen(2), 0.0f, 1e-4f);

    // Entering again meanwhile drops only the armed ones: the falling bolts go on undisturbed and
    // the spent one stays.
    const float before = Fallen(1);
    control->OnTriggerEnter2D(PlayerCollider());
    Seconds(0.5);
    EXPECT_NEAR(Fallen(1) - before, 12.5f, 0.6f);
    EXPECT_NEAR(Fallen(2), 0.0f, 1e-4f);

    // At the end of the 4 s fall each is back where it hung and armed again.
    ASSERT_TRUE(RunUntil([&] { return Bolt(0)->state == 1; }, 2.5));
    EXPECT_NEAR(Now() - entered, 4.4, 0.05);
    EXPECT_NEAR(Fallen(0), 0.0f, 1e-4f);
    EXPECT_EQ(Bolt(1)->state, 1);
    EXPECT_EQ(Bolt(2)->state, 0) << "the spent one was never dropped, so never re-armed";
}

TEST_F(Bolts, BoltThatMeetsTheHelicopterBurstsIntoSparks) {
    ASSERT_NE(heli->LightParticleSystem.Get(), nullptr);
    ASSERT_FALSE(heli->LightParticleSystem->ActiveSelf());
    // The row straight over the hovering helicopter, the middle bolt above it.
    row->GetTransform().SetPosition(HeliPos() + Vec3(0, 9, 0));
    Frames(1);
    for (auto& [child, at] : control->lightningDic) at = child->GetTransform().Position();
    control->OnTriggerEnter2D(PlayerCollider());
    ASSERT_TRUE(RunUntil([&] { return !bolts[1]->ActiveSelf(); }, 2));
    EXPECT_TRUE(heli->LightParticleSystem->ActiveSelf());
    auto* flash = heli->LightParticleSystem->GetComponent<sky::ParticleSystem>();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(Bolt(1)->state, 0);
    Frames(1);
    EXPECT_GT(flash->ParticleCount(), 0) << "the helicopter flashes";
    EXPECT_EQ(CountNamed("Spark1") + CountNamed("Spark2"), bigLightning::kSparks);
    EXPECT_EQ(CountNamed("Spark3"), 0) << "the last template is never picked";
    // The others fall on past it and come back; the burst one stays gone.
    Seconds(5.1);
    EXPECT_EQ(Bolt(0)->state, 1);
    EXPECT_FALSE(bolts[1]->ActiveSelf());
    EXPECT_EQ(Bolt(1)->state, 0);
    EXPECT_EQ(CountNamed("Spark1") + CountNamed("Spark2"), 0) << "sparks last 5 s";
    EXPECT_FALSE(flash->IsAlive()) << "the flash is a burst, not a light left on";
    // The next bolt that meets the helicopter flashes it again.
    Bolt(0)->OnTriggerEnter2D(PlayerCollider());
    Frames(1);
    EXPECT_GT(flash->ParticleCount(), 0);
}

// Many bursts (150 sparks): each spark starts too small to see, within 1.5 x 4.5 of the bolt, grows to
// full size in 3 s, flies sideways at a whole speed from -6 to 5 and leans the way it flies:
// 0 to 24 degrees when it flies right, -25 to -1 otherwise (also when it only falls).
TEST_F(Bolts, SparksLeanTheWayTheyFly) {
    const Vec3 at = bolts[0]->GetTransform().Position();
    std::vector<sky::GameObject*> sparks;
    for (int b = 0; b < 10; ++b) Bolt(0)->Burst();
    for (auto& root : engine.Roots())
        if (root->Name() == "Spark1" || root->Name() == "Spark2") sparks.push_back(root.get());
    ASSERT_EQ(sparks.size(), 150u);
    for (auto* s : sparks) {
        EXPECT_EQ(s->GetTransform().LocalScale(), Vec3(bigLightning::kSparkSeed));
        Vec3 p = s->GetTransform().Position();
        EXPECT_LE(std::fabs(p.x - at.x), 1.5f + 1e-4f);
        EXPECT_LE(std::fabs(p.y - at.y), 4.5f + 1e-4f);
    }
    Frames(3);
    int right = 0, still = 0, left = 0;
    for (auto* s : sparks) {
        float vx = s->GetComponent<sky::Rigidbody2D>()->Velocity().x;
        float a = s->GetTransform().LocalEulerAngles().z;
        if (a > 180) a -= 360;
        const float k = std::round(vx); // drag has taken a hair off
        EXPECT_GE(k, -6);
        EXPECT_LE(k, 5);
        if (vx > 0.5f) {
            ++right;
            EXPECT_GE(a, 0 - 1e-3f);
            EXPECT_LE(a, 24 + 1e-3f);
        } else {
            (std::fabs(vx) < 0.5f ? still : left)++;
            EXPECT_GE(a, -25 - 1e-3f);
            EXPECT_LE(a, -1 + 1e-3f);
        }
    }
    EXPECT_GT(right, 0);
    EXPECT_GT(left, 0);
    EXPECT_GT(still, 0) << "k = 0 comes up about one time in twelve";
    Seconds(3);
    for (auto* s : sparks) EXPECT_NEAR(s->GetTransform().LocalScale().x, 1.0f, 1e-3f);
}

TEST_F(Bolts, SparklessBoltWarnsAndStillBursts) {
    Bolt(0)->smallLightning.clear();
    const auto warnings = sky::Log::Count(sky::LogLevel::Warning);
    Bolt(0)->OnTriggerEnter2D(PlayerCollider());
    EXPECT_FALSE(bolts[0]->ActiveSelf());
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), warnings + 1);
}

} // namespace
