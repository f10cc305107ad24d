// The single winch rope of the line helicopters: winding with the dinosaur on the hook, a
// dinosaur facing the other way turned round at the save point first, and its damping switches.
#include "rope_world.hpp"

#include "engine/core/log.hpp"

using namespace rope_test;
using sky::Vec3;

namespace {

class SingleRope : public RopeWorld {
protected:
    void LetDown(StandInDinosaur* dino) {
        single->setDrag(15, 2);
        single->restoreSpeed = 5;
        single->isRestore = true;
        dino->StartRoutine(single->HingeJoint2DRestore(8));
        ASSERT_TRUE(RunUntil([&] { return !single->isRestore; }, 3));
        ASSERT_TRUE(RunUntil([&] { return single->checkHingeJoint2D(-5, 5); }, 4));
    }
};

TEST_F(SingleRope, WindingBringsTheRopeUpAndTheDinosaurToTheSeat) {
    for (const auto& v : kLines) {
        SCOPED_TRACE(v);
        sky::Log::Reset();
        ASSERT_TRUE(LoadHelicopter(v));
        Hold();
        StandInDinosaur* dino = AddDinosaur(Vec3(0.1f, 0, 0));
        LetDown(dino);
        single->resetDrag();
        single->isPlayAudio = true;
        int releases = PlayedAny(single->releaseList);
        double began = Now(), firstWinding = -1;
        auto links = AllLinks();
        afterStep = [&] {
            if (firstWinding < 0 && PhysicsOff(links.front())) firstWinding = sky::Time::GameTime();
        };
        auto* driver = dino->Go().AddComponent<WindingDriver>();
        driver->rope = sky::Ref<sky::Component>(single);
        driver->upHeight = 2;
        ASSERT_TRUE(RunUntil([&] { return dino->savedCount > 0; }, 8));
        afterStep = nullptr;
        EXPECT_NEAR(firstWinding - began, 1.5, 0.05);
        EXPECT_EQ(PlayedAny(single->releaseList), releases + 1);
        Vec3 at = dino->GetTransform().LocalPosition();
        EXPECT_LT(std::hypot(at.x - single->repairDragon.x, at.y - single->repairDragon.y), 0.1f);
        Seconds(1);
        for (auto* rb : links) {
            EXPECT_TRUE(PhysicsOff(rb));
            EXPECT_NEAR(rb->GetTransform().LocalPosition().y, 2.0f, 1e-4f);
            EXPECT_NEAR(std::remainder(rb->Rotation() - single->restoreAngluar, 360.0f), 0, 1e-3f);
        }
        EXPECT_EQ(dino->savedCount, 1);
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
        for (auto& l : sky::Log::Last(10))
            if (l.level != sky::LogLevel::Info) ADD_FAILURE() << l.text;
    }
}

// Turned round on the hook: the first step faces it forward (x and z angles kept) and starts it
// from the save point itself; it is then drawn to the seat by moveTime x step of the way each step.
TEST_F(SingleRope, ADinosaurFacingTheOtherWayIsTurnedAndStartsFromTheSavePoint) {
    ASSERT_TRUE(LoadHelicopter("line2"));
    Hold();
    StandInDinosaur* dino = AddDinosaur(Vec3(-1.3f, 0.2f, 0));
    LetDown(dino);
    dino->GetTransform().SetLocalEulerAngles(Vec3(0, 180, 7));
    Vec3 firstStep(-1, -1, -1);
    bool turned = false;
    int stepsSeen = 0;
    afterStep = [&] {
        Vec3 e = dino->GetTransform().LocalEulerAngles();
        if (!turned && std::fabs(e.y) < 1e-3f) {
            turned = true;
            firstStep = dino->GetTransform().LocalPosition();
            EXPECT_NEAR(e.z, 7, 1e-3f) << "the z angle is kept";
        }
        if (turned) ++stepsSeen;
    };
    auto* driver = dino->Go().AddComponent<WindingDriver>();
    driver->rope = sky::Ref<sky::Component>(single);
    driver->upHeight = 2;
    ASSERT_TRUE(RunUntil([&] { return dino->savedCount > 0; }, 8));
    afterStep = nullptr;
    ASSERT_TRUE(turned);
    // One step of 3.5 x 0.02 from (0, 0) towards the seat.
    float k = 3.5f * 0.02f;
    EXPECT_NEAR(firstStep.x, single->repairDragon.x * k, 1e-4f);
    EXPECT_NEAR(firstStep.y, single->repairDragon.y * k, 1e-4f);
    // (1 - k)^n of the way left when it is within 0.1.
    int need = static_cast<int>(std::ceil(std::log(0.1f / std::hypot(single->repairDragon.x, single->repairDragon.y)) / std::log(1 - k)));
    EXPECT_NEAR(stepsSeen, need, 2);
}

// With two physics steps to a frame, two drawing steps wait at once; the one that comes after the
// dinosaur was saved and hidden tells it nothing more.
TEST_F(SingleRope, ASavedDinosaurIsToldOnce) {
    ASSERT_TRUE(LoadHelicopter("line1"));
    Hold();
    StandInDinosaur* dino = AddDinosaur(Vec3(0, 0.55f, 0)); // one short step from the seat
    auto* driver = dino->Go().AddComponent<WindingDriver>();
    driver->rope = sky::Ref<sky::Component>(single);
    driver->upHeight = 1.68f; // the stowed rope is already up: every winding step draws the dinosaur
    for (int i = 0; i < 150 && dino->savedCount == 0; ++i) engine.Frame(0.04f);
    ASSERT_EQ(dino->savedCount, 1);
    for (int i = 0; i < 20; ++i) engine.Frame(0.04f);
    EXPECT_EQ(dino->savedCount, 1);
}

TEST_F(SingleRope, DampingAndForces) {
    ASSERT_TRUE(LoadHelicopter("line1"));
    for (auto* rb : AllLinks()) {
        EXPECT_EQ(rb->Drag(), 0) << "reset on the first frame";
        EXPECT_EQ(rb->AngularDrag(), 0.05f);
    }
    single->setDrag(15, 2);
    for (auto* rb : AllLinks()) EXPECT_EQ(rb->Drag(), 15);
    // A push acts only on a rope under physics; an impulse of x times mass times addForceCoe.
    for (auto* rb : AllLinks()) {
        rb->SetBodyType(sky::RigidbodyType2D::Dynamic);
        rb->SetGravityScale(0);
        rb->SetDrag(0);
    }
    for (auto* rb : AllLinks()) rb->Go().GetComponent<sky::HingeJoint2D>()->SetEnabled(false);
    single->addForceCoe = 2;
    single->AddForceHingeJoint2D(Vec3(1.5f, 9, 0), sky::ForceMode2D::Impulse);
    for (auto* rb : AllLinks()) {
        EXPECT_NEAR(rb->Velocity().x, 3.0f, 1e-4f);
        EXPECT_NEAR(rb->Velocity().y, 0, 1e-4f);
    }
}

} // namespace
