// The end zone of a level: the helicopter that flies in is taken over and steered to the end point,
// the fireworks light once the lookout picture is seen (with the victory music and the request for
// the ending screen 5 s later), and the dinosaurs aboard are written into the session on arrival.
#include "ending_world.hpp"

#include "game/player/ArrowMove.hpp"
#include "game/player/MainCameraZuv.hpp"

#include <glm/geometric.hpp>

namespace ending_test {
namespace {

class EndZone : public EndingWorld {};

TEST_F(EndZone, TakesTheHelicopterHomeLightsTheFireworksAndRecordsTheRescue) {
    ASSERT_NO_FATAL_FAILURE(FlyLevel());
    CarryTwo();
    Session()->saveCount = 0;
    Session()->dragonIndex = 0;
    const int eventsBefore = AnalyticsCount("End_Test");
    ASSERT_TRUE(zone->canIn);
    ASSERT_EQ(heli->state, helicopterState::fly);

    FlyTo({9, 2, 0});
    ASSERT_TRUE(RunUntil([&] { return !zone->canIn; }, 5)) << "the helicopter never entered the zone";
    // Taken over in the step it entered: flown to the end point, no finger, no arrow.
    EXPECT_EQ(heli->state, helicopterState::help);
    EXPECT_FALSE(heli->pointPosition);
    EXPECT_EQ(heli->targetPosition, Vec3(kEndX, kEndY, 0));
    EXPECT_EQ(zone->endTargetPosition, Vec3(kEndX, kEndY, 0));
    EXPECT_FLOAT_EQ(zone->endPosition, kEndX);
    ASSERT_NE(heli->arrowMove.Get(), nullptr);
    EXPECT_TRUE(heli->arrowMove->isControl);
    EXPECT_EQ(engine.Find("EndZone/Box")->GetComponent<sky::SpriteRenderer>()->sortingOrder, 30);

    // The lookout picture is on screen: the first firework lights with the music and the request.
    Frames(2);
    EXPECT_TRUE(level->mainCamera->GetComponent<MainCameraZuv>()->isEnd);
    EXPECT_TRUE(level->lateCamera->GetComponent<MainCameraZuv>()->isEnd);
    EXPECT_TRUE(Lit("EndZone/Firework1/a"));
    EXPECT_TRUE(Lit("EndZone/Firework1/b"));
    EXPECT_FALSE(Lit("EndZone/Firework2/a")) << "the second firework waits 0.25 s";
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("victory_music"));
    EXPECT_TRUE(Loader()->m_Loading);
    EXPECT_EQ(Loader()->m_LevelName, "endscene");
    Seconds(0.3);
    // Children light in order until one that is already lit.
    EXPECT_TRUE(Lit("EndZone/Firework2/a"));
    EXPECT_TRUE(Lit("EndZone/Firework2/b"));
    EXPECT_FALSE(Lit("EndZone/Firework2/c"));

    // Something else moving the target meanwhile is put right every step.
    heli->targetPosition = Vec3(-20, 10, 0);
    Frames(2);
    EXPECT_EQ(heli->targetPosition, Vec3(kEndX, kEndY, 0));

    ASSERT_TRUE(RunUntil([&] { return Session()->saveCount == 2; }, 4)) << "the result was never stored";
    EXPECT_LT(glm::distance(HeliPos(), Vec3(kEndX, kEndY, 0)), 0.3f + 0.05f);
    EXPECT_EQ(Session()->dragonIndex, 3);
    EXPECT_EQ(AnalyticsCount("End_Test"), eventsBefore + 1);

    // The loader leaves the level 5 s after the fireworks began, for the ending screen.
    ASSERT_TRUE(RunUntil([&] { return engine.SceneName() == "endscene"; }, 8));
    EXPECT_EQ(Session()->saveCount, 2);
}

TEST_F(EndZone, ReactsOnlyToTheFirstEntry) {
    // The lookout picture is kept out of view, so the level is not left while the test flies.
    ASSERT_NO_FATAL_FAILURE(FlyLevel({10, 60, 0}));
    FlyTo({9, 2, 0});
    ASSERT_TRUE(RunUntil([&] { return !zone->canIn; }, 5));
    ASSERT_TRUE(RunUntil([&] { return glm::distance(HeliPos(), Vec3(kEndX, kEndY, 0)) < 0.3f; }, 5));
    Frames(2);
    const int eventsAfterFirst = AnalyticsCount("End_Test");

    // The child gets the helicopter back (a test's doing), flies out and in again.
    auto* box = engine.Find("EndZone/Box")->GetComponent<sky::SpriteRenderer>();
    box->sortingOrder = 5;
    heli->state = helicopterState::fly;
    heli->pointPosition = true;
    FlyTo({-4, 2, 0});
    ASSERT_TRUE(RunUntil([&] { return HeliPos().x < 2; }, 6)) << "the helicopter did not leave the zone";
    FlyTo({10, 2, 0});
    ASSERT_TRUE(RunUntil([&] { return HeliPos().x > 9.5f; }, 6)) << "the helicopter did not come back";
    Frames(5);
    EXPECT_EQ(heli->state, helicopterState::fly);
    EXPECT_TRUE(heli->pointPosition);
    EXPECT_EQ(heli->targetPosition, Vec3(10, 2, 0));
    EXPECT_EQ(box->sortingOrder, 5);
    EXPECT_EQ(AnalyticsCount("End_Test"), eventsAfterFirst);
}

TEST_F(EndZone, AHelicopterThatHasNotArrivedLeavesTheSessionAsItWas) {
    // The end point lies 150 units up: the helicopter cannot reach it in the 5 s before the loader
    // leaves, so the ending sees what the previous level left.
    ASSERT_NO_FATAL_FAILURE(FlyLevel({10, 2, 0}, true, {12, 150, 0}));
    CarryTwo();
    Session()->saveCount = 7;
    Session()->dragonIndex = 5;
    FlyTo({9, 2, 0});
    ASSERT_TRUE(RunUntil([&] { return engine.SceneName() == "endscene"; }, 12));
    EXPECT_EQ(Session()->saveCount, 7);
    EXPECT_EQ(Session()->dragonIndex, 5);
}

TEST_F(EndZone, FireworksWaitForTheLookoutPictureEvenAfterTheHelicopterArrived) {
    // The lookout picture stands far above the view: the helicopter arrives, the result is stored,
    // and nothing is lit until the picture comes into view.
    ASSERT_NO_FATAL_FAILURE(FlyLevel({10, 60, 0}));
    FlyTo({9, 2, 0});
    ASSERT_TRUE(RunUntil([&] { return !zone->canIn; }, 5));
    ASSERT_TRUE(RunUntil([&] { return glm::distance(HeliPos(), Vec3(kEndX, kEndY, 0)) < 0.3f; }, 5));
    Seconds(1);
    EXPECT_FALSE(Lit("EndZone/Firework1/a"));
    EXPECT_FALSE(Loader()->m_Loading);

    engine.Find("EndZone/Lookout")->GetTransform().SetPosition(HeliPos());
    ASSERT_TRUE(RunUntil([&] { return Lit("EndZone/Firework1/a"); }, 1));
    EXPECT_EQ(Loader()->m_LevelName, "endscene");
}

TEST_F(EndZone, WithoutALookoutPictureTheFireworksStartOnEntry) {
    ASSERT_NO_FATAL_FAILURE(FlyLevel({0, 0, 0}, false));
    bool warned = false;
    for (auto& l : sky::Log::Last(50))
        if (l.level == sky::LogLevel::Warning && l.text.find("has no seeRend") != std::string::npos) warned = true;
    EXPECT_TRUE(warned);
    FlyTo({9, 2, 0});
    ASSERT_TRUE(RunUntil([&] { return !zone->canIn; }, 5));
    Frames(1);
    EXPECT_TRUE(Lit("EndZone/Firework1/a"));
    EXPECT_EQ(Loader()->m_LevelName, "endscene");
}

} // namespace
} // namespace ending_test
