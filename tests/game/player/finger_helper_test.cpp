// FingerHelper: the finger over the play area or over a button, the gameplay switch, the first of
// two fingers, the pulse lengths in frames, and the tap list's keys and order.
#include "game/player/FingerHelper.hpp"

#include "player_world.hpp"

#include <vector>

using namespace player_test;
using sky::Vec2;

namespace {

// Records what the helper says in every frame's update.
struct PulseProbe : sky::Component {
    FingerHelper* fh = nullptr;
    std::vector<bool> down, up;
    void Update() override {
        down.push_back(fh->getFingerDown());
        up.push_back(fh->getFingerUp());
    }
};

class FingerHelperTest : public PlayerWorld {
protected:
    FingerHelperTest() {
        auto* go = engine.CreateGameObject("FingerGesture");
        go->AddComponent<sky::GestureRecognizer>();
        fh = go->AddComponent<FingerHelper>();
        // A button in the top-left corner of the UI (1024 x 576 UI units on 1280 x 720 pixels).
        auto* root = engine.CreateGameObject("UI");
        root->AddComponent<sky::UIRoot>();
        auto* button = engine.CreateGameObject("Button", root);
        button->GetTransform().SetLocalPosition({-462, 238, 0});
        button->AddComponent<sky::UISprite>()->size = {100, 100};
        button->AddComponent<sky::UIHitArea>();
        Frames(1);
    }
    // Pixels (y down) of the button's centre: UI (-462, 238) -> (62.5, 62.5).
    static constexpr Vec2 kButton{62.5f, 62.5f};
    static constexpr Vec2 kPlay{800, 500};
    FingerHelper* fh = nullptr;
};

TEST_F(FingerHelperTest, FingerOnPlayAreaCountsAndIsReportedYUp) {
    Down(kPlay);
    Frames(1);
    EXPECT_TRUE(fh->getFinger());
    EXPECT_EQ(fh->getFingerPosition(), Vec2(800, 720 - 500));
    EXPECT_TRUE(fh->getFingerDown());
    Up(kPlay);
    Frames(1);
    EXPECT_FALSE(fh->getFinger());
    EXPECT_EQ(fh->getFingerPosition(), Vec2(0, 0));
    EXPECT_TRUE(fh->getFingerUp());
}

TEST_F(FingerHelperTest, FingerOnButtonIsNoFingerAndRaisesNoPulse) {
    Down(kButton);
    Frames(1);
    EXPECT_FALSE(fh->getFinger());
    EXPECT_EQ(fh->getFingerPosition(), Vec2(0, 0));
    EXPECT_FALSE(fh->getFingerDown());
    Up(kButton);
    Frames(1);
    EXPECT_FALSE(fh->getFingerUp());
}

TEST_F(FingerHelperTest, SwitchOffHidesTheFingerAndThePulses) {
    fh->FingerSwitch = false;
    Down(kPlay);
    Frames(1);
    EXPECT_FALSE(fh->getFinger());
    EXPECT_EQ(fh->getFingerPosition(), Vec2(0, 0));
    EXPECT_FALSE(fh->getFingerDown());
    // Switching back on while the finger rests shows it again, without a late pulse.
    fh->FingerSwitch = true;
    Frames(1);
    EXPECT_TRUE(fh->getFinger());
    EXPECT_FALSE(fh->getFingerDown());
    fh->FingerSwitch = false;
    Up(kPlay);
    Frames(1);
    EXPECT_FALSE(fh->getFingerUp());
}

TEST_F(FingerHelperTest, TwoFingersReportTheFirst) {
    Down({300, 300}, 0);
    Frames(1);
    Down({900, 100}, 1);
    Frames(1);
    EXPECT_EQ(fh->getFingerPosition(), Vec2(300, 420));
    // With the first lifted the remaining finger becomes the first.
    Up({300, 300}, 0);
    Frames(2);
    EXPECT_EQ(fh->getFingerPosition(), Vec2(900, 620));
}

TEST_F(FingerHelperTest, PulsesLastTheEventFrameAndTheNext) {
    auto* probe = engine.CreateGameObject("Probe")->AddComponent<PulseProbe>();
    probe->fh = fh;
    Frames(2);
    Down(kPlay);
    Frames(4); // frame N = the first of these
    Up(kPlay);
    Frames(4);
    std::vector<bool> downs(probe->down.end() - 8, probe->down.end());
    std::vector<bool> ups(probe->up.end() - 8, probe->up.end());
    EXPECT_EQ(downs, (std::vector<bool>{true, true, false, false, false, false, false, false}));
    EXPECT_EQ(ups, (std::vector<bool>{false, false, false, false, true, true, false, false}));
}

TEST_F(FingerHelperTest, OverlappingPulsesEndWithTheFirstRoutine) {
    auto* probe = engine.CreateGameObject("Probe")->AddComponent<PulseProbe>();
    probe->fh = fh;
    Frames(1);
    Down(kPlay, 0);
    Frames(1);
    Down({100, 600}, 1); // a second finger in frame N+1 starts a second pulse
    Frames(3);
    std::vector<bool> downs(probe->down.end() - 4, probe->down.end());
    // The first routine clears the flag at the end of N+1, although the second pulse began in N+1.
    EXPECT_EQ(downs, (std::vector<bool>{true, true, false, false}));
}

TEST_F(FingerHelperTest, TapListKeysOrderSwapAndRemoval) {
    std::vector<int> ran;
    EXPECT_EQ(fh->setTapAction([&] { ran.push_back(0); }), 0);
    EXPECT_EQ(fh->setTapAction([&] { ran.push_back(1); }), 1);
    EXPECT_EQ(fh->setTapAction([&] { ran.push_back(2); }), 2);
    auto tap = [&] {
        Down(kPlay);
        Frames(1);
        Up(kPlay);
        Frames(1);
    };
    tap();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    ran.clear();
    fh->changeFirst(0, 2);
    fh->changeFirst(0, 7); // a missing key: nothing changes
    tap();
    EXPECT_EQ(ran, (std::vector<int>{2, 1, 0}));

    // After a removal the next key (the count, 2) is still taken: refused, nothing replaced.
    fh->removeAction(1);
    EXPECT_EQ(fh->setTapAction([&] { ran.push_back(9); }), -1);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 1u);
    ran.clear();
    tap();
    EXPECT_EQ(ran, (std::vector<int>{2, 0}));
}

TEST_F(FingerHelperTest, WithoutARecognizerBesideItItStillHearsFingers) {
    auto* lone = engine.CreateGameObject("Lone")->AddComponent<FingerHelper>();
    Frames(1);
    Down(kPlay);
    Frames(1);
    EXPECT_TRUE(lone->getFingerDown());
    EXPECT_TRUE(lone->getFinger());
}

TEST_F(FingerHelperTest, TapsRunWhateverTheSwitchSays) {
    int taps = 0;
    fh->setTapAction([&] { ++taps; });
    fh->FingerSwitch = false;
    Down(kPlay);
    Frames(1);
    Up(kPlay);
    Frames(1);
    EXPECT_EQ(taps, 1);
}

} // namespace
