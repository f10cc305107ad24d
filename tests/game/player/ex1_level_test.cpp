// The island "ex1" as shipped: every helicopter parks on the helipad and the level loads cleanly;
// a flight from the helipad to the far edge of the flight area and down to the sea stays inside it,
// with the camera following, looking ahead and keeping its view inside the level's limits; and
// every helicopter rescues every dinosaur of the island, as a child following the tip arrow would.
#include "game/player/MainCameraZuv.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"

#include "player_world.hpp"

#include "game/player/IDragonHelper.hpp"

#include <cmath>

using namespace player_test;
using sky::Vec2;
using sky::Vec3;

namespace {

class Ex1 : public PlayerWorld {
protected:
    Vec3 CamPos() { return engine.FindWithTag("MainCamera")->GetTransform().Position(); }
};

TEST_F(Ex1, EveryHelicopterParksOnTheHelipad) {
    for (const auto& v : GameController::kVariants) {
        std::string name = std::string("helicopter-") + v.name;
        SCOPED_TRACE(name);
        sky::Log::Reset();
        ASSERT_TRUE(LoadIsland("ex1", name));
        Seconds(1);
        ASSERT_NO_FATAL_FAILURE(ExpectParkedOnThePad(v.startHeightOffset));
        EXPECT_NEAR(HeliPos().x, -12.0f, 0.01f);
        EXPECT_EQ(level->realendTargetPosition.x, 112.0f);
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), 0u);
        for (auto& l : sky::Log::Last(5))
            if (l.level != sky::LogLevel::Info) ADD_FAILURE() << l.text;
    }
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("thunder")) << "the level's music";
}

TEST_F(Ex1, FlyToTheEdgesWithTheCameraFollowing) {
    ASSERT_TRUE(LoadIsland("ex1", "helicopter-ladder1"));
    // This flight is about the flight area and the cameras: the waiting dinosaurs (and whatever
    // they ride) are put away, so none takes the helicopter over on the way, and so is the end
    // zone, which would end the level at the right edge.
    for (auto& h : level->helpers)
        if (h) h->SetActive(false);
    if (auto* zone = engine.Find("EndZone")) zone->SetActive(false);
    auto* zuv = engine.FindWithTag("MainCamera")->GetComponent<MainCameraZuv>();
    ASSERT_EQ(zuv->cameraLimitRange.size(), 4u);
    const float top = zuv->cameraLimitRange[0], bottom = zuv->cameraLimitRange[1];
    const float left = zuv->cameraLimitRange[2], right = zuv->cameraLimitRange[3];
    sky::Vec2 half = zuv->HalfView();
    TakeOff();
    ASSERT_EQ(heli->state, helicopterState::fly);

    // Hold the finger ahead of the helicopter, to the right, for the length of the level, high
    // enough to pass over the waiting dinosaurs without stopping for them.
    const float high = 10;
    Press(Vec3(HeliPos().x + 8, high, 0));
    float lead = 0;
    for (int i = 0; i < 60 * 16; ++i) {
        Drag(Vec3(HeliPos().x + 8, high, 0));
        Frames(1);
        Vec3 cam = CamPos();
        if (HeliPos().x < 80) lead = std::max(lead, cam.x - HeliPos().x);
        ASSERT_LE(HeliPos().x, 118.0f + 1e-3f);
        // In flight the view's edges stay half a view inside the limits (plus the look-ahead).
        ASSERT_GE(cam.x - half.x, left + half.x - 2.5f - 0.05f);
        ASSERT_LE(cam.x + half.x, right - half.x + 2.5f + 0.05f);
        ASSERT_LE(cam.y + half.y, top);
        ASSERT_GE(cam.y - half.y, bottom);
    }
    EXPECT_NEAR(HeliPos().x, 118.0f, 0.05f) << "held at the right edge of the flight area";
    EXPECT_GT(lead, 1.5f) << "the camera looks ahead while the child steers";
    // The helicopter is still on screen at the edge.
    EXPECT_LT(HeliPos().x, CamPos().x + half.x - 1.5f);

    // Back over the open sea between the low rock and the first sea stack (no dinosaur within reach
    // there, the raft's drifting one included), then down: held at the bottom of the flight area.
    const float openSea = 28;
    for (int i = 0; i < 60 * 12 && HeliPos().x > openSea + 2; ++i) {
        Drag(Vec3(HeliPos().x - 8, high, 0));
        Frames(1);
    }
    for (int i = 0; i < 60 * 4; ++i) {
        Drag(Vec3(openSea, HeliPos().y - 8, 0));
        Frames(1);
        ASSERT_GE(HeliPos().y, -1.5f - 1e-3f);
    }
    EXPECT_NEAR(HeliPos().y, -1.5f, 0.05f) << "at x " << HeliPos().x << ", state " << static_cast<int>(heli->state);
    // Come to rest there before letting go, so the glide does not carry it over to a dinosaur.
    for (int i = 0; i < 90; ++i) {
        Drag(Vec3(openSea, -1.5f, 0));
        Frames(1);
    }
    Release();
    Seconds(3);
    EXPECT_EQ(heli->state, helicopterState::fly);
    EXPECT_GE(heli->targetPosition.y, -1.5f);
}

} // namespace

// The whole island with one helicopter, played as a child plays it: follow the tip arrow's
// dinosaur (the nearest one waiting), fly over to it high above the rocks, come down and hold the
// finger on it until the rescue takes the helicopter over, let go, and wait for the dinosaur to
// be aboard. Every dinosaur of the level is rescued, one after the other, and the level is done.
class Ex1Whole : public Ex1, public ::testing::WithParamInterface<const char*> {};

TEST_P(Ex1Whole, EveryDinosaurIsRescuedByOneHelicopter) {
    const std::string name = std::string("helicopter-") + GetParam();
    ASSERT_TRUE(LoadIsland("ex1", name));
    TakeOff();
    const auto& helpers = level->helpers;
    ASSERT_GE(helpers.size(), 8u);
    const auto rescued = [&] { return level->helperCount; };
    for (std::size_t n = 0; n < helpers.size(); ++n) {
        sky::GameObject* dino = level->getShortTarget();
        ASSERT_NE(dino, nullptr) << n << " rescued, yet none is waiting";
        SCOPED_TRACE(dino->Name());
        auto* rescue = IDragonHelper::Of(dino);
        ASSERT_NE(rescue, nullptr);
        const int before = rescued();
        // Fly there high up, then down onto the dinosaur, the finger kept on what the child aims
        // at as the camera moves; the rescue takes the finger's steering away when it starts.
        const double waited = SteerToDinosaur([&] { return dino->GetTransform().Position(); },
                                              [&] { return rescue->getCurrentFSMName() == "idle"; }, 60);
        ASSERT_NE(rescue->getCurrentFSMName(), "idle") << "never reached after " << waited << " s";
        Release();
        ASSERT_TRUE(RunUntil([&] { return rescued() > before; }, 30))
            << "stuck in \"" << rescue->getCurrentFSMName() << "\"";
        EXPECT_EQ(rescue->getCurrentFSMName(), "saved");
        EXPECT_FALSE(dino->ActiveInHierarchy());
        // Given back to the child.
        Seconds(1.5);
        EXPECT_EQ(heli->state, helicopterState::fly);
    }
    EXPECT_EQ(rescued(), static_cast<int>(helpers.size()));
    EXPECT_EQ(level->getShortTarget(), nullptr);
    EXPECT_TRUE(heli->isHelp) << "nothing is left to rescue: no rescue starts again";
    for (auto& l : sky::Log::Last(200))
        if (l.level == sky::LogLevel::Error) ADD_FAILURE() << l.text;
}

INSTANTIATE_TEST_SUITE_P(AllHelicopters, Ex1Whole,
                         ::testing::Values("ladder1", "absorb1", "extract1", "ladder2", "ladder3", "line1", "hand1",
                                           "line2", "extract2", "handbox1", "ladder4", "line3"));

// Touches that land on no widget reach the click listeners of level objects: a waiting dinosaur
// that is clicked squeaks ("press"), and the tap sends the helicopter over to it.
TEST_F(Ex1, ClickingAWaitingDinosaurReachesIt) {
    ASSERT_TRUE(LoadIsland("ex1", "helicopter-ladder1"));
    TakeOff();
    sky::GameObject* dino = engine.Find("fujielong1");
    ASSERT_NE(dino, nullptr);
    ASSERT_FALSE(App::MgrAudio()->IsPlaying("press"));
    // Its body, a little above the feet.
    Press(dino->GetTransform().Position() + Vec3(0.2f, 1, 0));
    Frames(2);
    Release();
    Frames(2);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("press"));
    EXPECT_EQ(heli->state, helicopterState::control) << "the tap sends the helicopter to the dinosaur";
    EXPECT_TRUE(RunUntil([&] { return IDragonHelper::Of(dino)->getCurrentFSMName() != "idle"; }, 10));
}
