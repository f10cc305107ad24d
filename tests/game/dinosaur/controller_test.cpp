// The dinosaur controller around the rescue: clicks, taps and finger-downs, the scenery and
// creatures it tells, the rotor and the pilot's smile, and what happens when the dinosaur or the
// whole scene goes away in the middle of a rescue.
#include "dinosaur_world.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/ui/ui_listener.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/MgrTool.hpp"
#include "game/dinosaur/IBearShooter.hpp"
#include "game/dinosaur/ICrocodile.hpp"
#include "game/dinosaur/IMovingPlatform.hpp"
#include "game/dinosaur/IPlant.hpp"
#include "game/dinosaur/IRescueBillboard.hpp"
#include "game/dinosaur/IRescueBreakable.hpp"
#include "game/dinosaur/ISeaStone.hpp"
#include "game/player/ArrowMove.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/RotationTween.hpp"
#include "game/player/helicopterHandControl.hpp"

using namespace dino_test;

namespace {

// ---- stand-ins for the scenery and creatures of later folders ----------------------------------------

struct TestPlatform : sky::Component, IMovingPlatform {
    int endPosStarted = 0;
    bool waitingRoutineAlive = false;
    sky::Routine getEndPos() override {
        ++endPosStarted;
        co_return;
    }
    sky::Routine Wander() {
        waitingRoutineAlive = true;
        co_await sky::WaitSeconds{1000};
    }
    void Start() override { StartRoutine(Wander()); }
};
struct TestHouse : sky::Component, IRescueBreakable {};
struct TestBear : sky::Component, IBearShooter {};
struct TestCrocodile : sky::Component, ICrocodile {};
struct TestPlant : sky::Component, IPlant {};
struct TestBillboard : sky::Component, IRescueBillboard {
    int started = 0;
    sky::Routine destoryLR() override {
        ++started;
        co_return;
    }
};
struct TestStone : sky::Component, ISeaStone {
    std::string broken;
    sky::Routine dhControlDestory() override {
        broken = "whole";
        co_return;
    }
    sky::Routine dhControlLeft() override {
        broken = "left";
        co_return;
    }
    sky::Routine dhControlRight() override {
        broken = "right";
        co_return;
    }
};

class Controller : public DinoWorld {
protected:
    Controller() {
        auto& r = sky::ComponentRegistry::Instance();
        r.Register<TestPlatform>("TestPlatform");
        r.Register<TestHouse>("TestHouse");
        r.Register<TestBear>("TestBear");
        r.Register<TestCrocodile>("TestCrocodile");
        r.Register<TestPlant>("TestPlant");
        r.Register<TestBillboard>("TestBillboard");
        r.Register<TestStone>("TestStone");
    }
    static Json Thing(const char* name, const char* type) {
        return {{"name", name}, {"components", Json::array({{{"type", type}}})}};
    }
    void Tap(const Vec3& world) {
        Press(world);
        Frames(2);
        Release();
        Frames(1);
    }
};

// ---- click -----------------------------------------------------------------------------------------

TEST_F(Controller, AClickShakesAndSqueaksOnlyBeforeTheDinosaurLeaves) {
    ASSERT_TRUE(Load("ladder1", {DinoPlan{}}));
    auto* d = D();
    sky::GameObject* dino = &d->Go();
    auto* tool = App::MgrTool();
    auto* audio = App::MgrAudio();
    // What the UI system calls for a click on the dinosaur.
    auto clickShakes = [&] {
        tool->_TempGo.Reset();
        audio->Stop("press");
        sky::UIListener::Get(dino)->Click();
        bool shook = tool->_TempGo.Get() == dino;
        EXPECT_EQ(audio->IsPlaying("press"), shook);
        return shook;
    };
    EXPECT_TRUE(clickShakes()); // idle
    FlyTo(d->GetTransform().Position());
    for (const char* s : {"help", "waitJump", "jump", "finished", "saved"}) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(RunUntilState(s, 15));
        bool early = std::string(s) == "help" || std::string(s) == "waitJump";
        EXPECT_EQ(clickShakes(), early);
        Seconds(0.55); // a shake within 0.5 s of the last is ignored anyway
    }
}

// ---- tap and finger-down -----------------------------------------------------------------------------

TEST_F(Controller, ATapOnTheDinosaurSendsTheHelicopterAndTheNextFingerDownCallsItOff) {
    DinoPlan far;
    far.position = Vec3(20, -2, 0);
    ASSERT_TRUE(Load("ladder1", {far}));
    auto* d = D();
    // Near enough to be on screen, far enough that the rescue does not start at once.
    heli->targetPosition = Vec3(12, 0, 0);
    Seconds(3);
    Tap(d->GetTransform().Position());
    EXPECT_EQ(heli->state, helicopterState::control);
    EXPECT_EQ(heli->targetPosition, d->GetTransform().Position());
    EXPECT_TRUE(d->isCancel);
    EXPECT_TRUE(d->isCheck);

    Down(PixelsOf(HeliPos() + Vec3(0, 3, 0)));
    Frames(1);
    EXPECT_EQ(heli->state, helicopterState::fly);
    EXPECT_FALSE(d->isCancel);
    EXPECT_FALSE(d->isCheck);
    Release();
    Frames(1);

    // Called off once: a later finger-down leaves a helicopter that others fly alone.
    heli->state = helicopterState::control;
    Down(PixelsOf(HeliPos() + Vec3(0, 3, 0)));
    Frames(1);
    EXPECT_EQ(heli->state, helicopterState::control);
    Release();
    Frames(1);
}

TEST_F(Controller, ATapDuringARescueDoesNotRedirectTheHelicopter) {
    DinoPlan second;
    second.name = "Second";
    second.position = Vec3(-12, -2, 0);
    ASSERT_TRUE(Load("line1", {DinoPlan{}, second}));
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntilState("waitJump", 10));
    Vec3 target = heli->targetPosition;
    // Put the second dinosaur where the finger can reach it on screen.
    D("Second")->GetTransform().SetPosition(HeliPos() + Vec3(-3, -1, 0));
    Tap(D("Second")->GetTransform().Position());
    EXPECT_EQ(heli->state, helicopterState::help);
    EXPECT_EQ(heli->targetPosition, target);
    EXPECT_FALSE(D("Second")->isCancel);
}

TEST_F(Controller, ATapOnceOnBoardGivesTheFlyingBackExceptWithTheExtractor) {
    for (const char* variant : {"line1", "extract1"}) {
        SCOPED_TRACE(variant);
        ASSERT_TRUE(Load(variant, {DinoPlan{}}));
        ASSERT_TRUE(StartRescue());
        ASSERT_TRUE(RunUntilState("finished", 15));
        EXPECT_EQ(heli->state, helicopterState::help);
        Tap(HeliPos() + Vec3(4, 3, 0));
        EXPECT_EQ(heli->state, std::string(variant) == "extract1" ? helicopterState::help : helicopterState::fly);
    }
}

TEST_F(Controller, AFingerPutDownMidRescueDoesNotBreakIt) {
    ASSERT_TRUE(Load("ladder1", {DinoPlan{}}));
    ASSERT_TRUE(StartRescue());
    Press(HeliPos() + Vec3(-6, 4, 0));
    Frames(2);
    Drag(HeliPos() + Vec3(-8, 5, 0));
    // Held down through the whole rescue; the helicopter stays where it came to fetch the dinosaur.
    ASSERT_TRUE(RunUntilState("waitJump", 15));
    Vec3 target = heli->targetPosition;
    ASSERT_TRUE(RunUntilState("finished", 15));
    EXPECT_EQ(heli->targetPosition, target);
    EXPECT_LT(glm::length(sky::Vec2(HeliPos() - target)), 0.5f);
    EXPECT_EQ(heli->state, helicopterState::help);
    EXPECT_TRUE(RunUntilState("saved", 10));
    Release();
    Frames(1);
    EXPECT_EQ(heli->state, helicopterState::fly);
}

// ---- going away mid-rescue ---------------------------------------------------------------------------

struct GoneCase {
    const char* variant;
    const char* state; // the state it is destroyed in
};
class GoneMidRescue : public Controller, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneMidRescue, TheHelicopterIsGivenBackAndCanRescueTheNextOne) {
    const GoneCase& c = GetParam();
    DinoPlan second;
    second.name = "Second";
    second.position = Vec3(-12, -2, 0);
    ASSERT_TRUE(Load(c.variant, {DinoPlan{}, second}));
    const float speed = heli->SpeedH;
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntilState(c.state, 15));
    engine.Destroy(&D()->Go());
    Frames(1);
    EXPECT_EQ(D(), nullptr);
    EXPECT_EQ(heli->state, helicopterState::fly);
    EXPECT_FALSE(heli->isHelp);
    EXPECT_FLOAT_EQ(heli->SpeedH, speed);
    EXPECT_TRUE(heli->isFloat);
    EXPECT_TRUE(heli->pointPosition);
    EXPECT_TRUE(level->fingerHelper->FingerSwitch);
    EXPECT_FALSE(heli->arrowMove->isControl);
    if (heli->m_helpType == helpType::handBox) {
        EXPECT_EQ(heli->savePosition->Parent(), &heli->Go());
        auto* hand = heli->handControl.Get();
        EXPECT_EQ(hand->getFrontHandData(2)->handTransform->Parent(), hand->frontHand.Get());
    }
    // Its voice does not come any more; the engine settles to the hover sound; the camera goes back.
    Seconds(2.5);
    EXPECT_FALSE(App::MgrAudio()->IsPlaying("dino_yay1"));
    ASSERT_TRUE(heli->mIdleAudio && heli->mMoveAudio);
    EXPECT_NEAR(heli->mIdleAudio->Volume(), 0.75f, 0.05f);
    EXPECT_NEAR(heli->mMoveAudio->Volume(), 0.0f, 0.05f);
    EXPECT_NEAR(level->mainCamera->GetTransform().Position().z, -10, 0.05);
    // The finger steers again ...
    Vec3 from = HeliPos();
    Press(from + Vec3(-5, 0, 0));
    Seconds(1);
    Release();
    Frames(1);
    EXPECT_LT(HeliPos().x, from.x - 1);
    // ... and the next dinosaur can be rescued.
    EXPECT_TRUE(StartRescue("Second"));
    EXPECT_TRUE(RunUntilState("saved", 20, "Second"));
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Tools, GoneMidRescue,
                         ::testing::Values(GoneCase{"absorb1", "jump"}, GoneCase{"ladder1", "finished"},
                                           GoneCase{"handbox1", "finished"}, GoneCase{"hand1", "waitJump"}),
                         [](const ::testing::TestParamInfo<GoneCase>& info) {
                             return std::string(info.param.variant) + "_" + info.param.state;
                         });

TEST_F(Controller, ASceneChangeMidRescueLeavesNothingBehind) {
    for (const char* variant : {"absorb1", "handbox1", "line1"}) {
        SCOPED_TRACE(variant);
        ASSERT_TRUE(Load(variant, {DinoPlan{}}));
        ASSERT_TRUE(StartRescue());
        ASSERT_TRUE(RunUntilState("finished", 15));
        ASSERT_TRUE(engine.LoadSceneFromJson(Json{{"objects", Json::array({{{"name", "Empty"}}})}}, "empty"));
        Seconds(4); // every pending delayed call and tween of the old scene comes due
        EXPECT_EQ(engine.Find("Rex"), nullptr);
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
    }
}

// ---- what the dinosaur tells the level -------------------------------------------------------------

TEST_F(Controller, ScenerySavedDinosaursTellAndCreaturesTheyRelease) {
    DinoPlan p;
    p.controller["targetTerrainControl"] = {{"ref", "Platform1"}};
    p.controller["destoryCom"] = {{"ref", "House"}};
    p.controller["bsc"] = {{"ref", "Bear"}};
    p.controller["eyuControl"] = Json::array({{{"ref", "Croc1"}}, {{"ref", "Croc2"}}});
    p.controller["fayaControl"] = Json::array({{{"ref", "Plant"}}});
    p.controller["dav"] = {{"ref", "Board"}};
    p.controller["scs"] = {{"ref", "Stone"}};
    p.controller["scsLeft"] = true;
    p.controller["targetMono"] = {{"ref", "Rotor"}};
    ASSERT_TRUE(Load("absorb1", {p}, true, [](gametest::LevelPlan& plan) {
        for (auto [name, type] : std::vector<std::pair<const char*, const char*>>{
                 {"Platform1", "TestPlatform"}, {"House", "TestHouse"}, {"Bear", "TestBear"}, {"Croc1", "TestCrocodile"},
                 {"Croc2", "TestCrocodile"}, {"Plant", "TestPlant"}, {"Board", "TestBillboard"}, {"Stone", "TestStone"}})
            plan.extraObjects.push_back(Thing(name, type));
        plan.extraObjects.push_back({{"name", "Rotor"},
                                     {"components", Json::array({{{"type", "RotationTween"}, {"duration", 1}}})}});
    }));
    auto* d = D();
    auto* platform = engine.Find("Platform1")->GetComponent<TestPlatform>();
    auto* house = engine.Find("House")->GetComponent<TestHouse>();
    auto* bear = engine.Find("Bear")->GetComponent<TestBear>();
    auto* plant = engine.Find("Plant")->GetComponent<TestPlant>();
    auto* board = engine.Find("Board")->GetComponent<TestBillboard>();
    auto* stone = engine.Find("Stone")->GetComponent<TestStone>();
    auto* rotor = engine.Find("Rotor")->GetComponent<RotationTween>();
    ASSERT_EQ(d->targetTerrainControl.Get(), platform);
    ASSERT_EQ(d->eyuControl.size(), 2u);
    rotor->SetEnabled(false);
    ASSERT_TRUE(platform->waitingRoutineAlive);

    ASSERT_TRUE(StartRescue());
    // The platform holds still for the rescue: disabled, its routines stopped.
    EXPECT_FALSE(platform->Enabled());
    EXPECT_EQ(platform->endPosStarted, 0);
    ASSERT_TRUE(RunUntilState("finished", 10));
    // 0.1 s after the hop the house and the billboard break and the stone breaks to the left.
    Seconds(0.15);
    EXPECT_TRUE(house->controlDestory);
    EXPECT_EQ(board->started, 1);
    EXPECT_EQ(stone->broken, "left");
    EXPECT_FALSE(rotor->Enabled());
    Seconds(0.2);
    // 0.3 s after boarding the rotor spins up from one turn in 10 s towards one in 3 s.
    EXPECT_TRUE(rotor->Enabled());
    float early = rotor->duration;
    EXPECT_LT(early, 10.0f);
    EXPECT_GT(early, 9.0f);
    EXPECT_FALSE(bear->isControl);
    ASSERT_TRUE(RunUntilState("saved", 10));
    EXPECT_TRUE(bear->isControl);
    for (auto& c : d->eyuControl) EXPECT_TRUE(dynamic_cast<ICrocodile*>(c.Get())->isEnd);
    EXPECT_TRUE(plant->isShow);
    EXPECT_TRUE(platform->Enabled());
    EXPECT_EQ(platform->endPosStarted, 1);
    // The rotor keeps spinning up after the dinosaur is gone.
    float atSave = rotor->duration;
    Seconds(2);
    EXPECT_LT(rotor->duration, atSave);
    EXPECT_GT(rotor->duration, 3.0f);
}

TEST_F(Controller, TheStoneBreaksWholeWhenItCanAndRightWhenNotToldLeft) {
    for (bool whole : {true, false}) {
        DinoPlan p;
        p.controller["scs"] = {{"ref", "Stone"}};
        ASSERT_TRUE(Load("absorb1", {p}, true, [](gametest::LevelPlan& plan) {
            plan.extraObjects.push_back(Thing("Stone", "TestStone"));
        }));
        auto* stone = engine.Find("Stone")->GetComponent<TestStone>();
        stone->isCanDestory = whole;
        ASSERT_TRUE(StartRescue());
        ASSERT_TRUE(RunUntilState("finished", 10));
        Seconds(0.15);
        EXPECT_EQ(stone->broken, whole ? "whole" : "right");
    }
}

TEST_F(Controller, AReferenceToSomethingOfTheWrongKindIsRefusedNamingIt) {
    DinoPlan p;
    p.controller["bsc"] = {{"ref", "Plant"}};
    bool loaded = Load("absorb1", {p}, false, [](gametest::LevelPlan& plan) {
        plan.extraObjects.push_back(Thing("Plant", "TestPlant"));
    });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(CountLogContaining(sky::LogLevel::Error, "object \"Plant\" has no component that is a IBearShooter"), 1);
}

// The thank-you animation: hidden until the tool reaches the dinosaur, then shown at its authored
// spot, drawn in front of the helicopter.
TEST_F(Controller, TheThankYouShowsWhenTheToolReachesTheDinosaur) {
    struct Case {
        const char* variant;
        const char* shownIn;
        bool placed; // the ladder and the other single ropes show it where it was authored
    };
    for (Case c : {Case{"hand1", "waitJump", true}, Case{"absorb1", "jump", true}, Case{"line2", "finished", true},
                   Case{"ladder1", "finished", false}}) {
        SCOPED_TRACE(c.variant);
        DinoPlan p;
        p.controller["mThanks"] = {{"ref", "Rex/Thanks"}};
        p.controller["mThanklocalPosition"] = Json::array({{0.5, 2.4, 0}});
        p.children.push_back({{"name", "Thanks"},
                              {"active", false},
                              {"components", Json::array({{{"type", "SkeletonAnimation"},
                                                           {"skeletonDataAsset", "Animations/sample/waver"},
                                                           {"animationName", "wave"},
                                                           {"loop", true}}})}});
        ASSERT_TRUE(Load(c.variant, {p}));
        sky::GameObject* thanks = D()->mThanks.Get();
        ASSERT_NE(thanks, nullptr);
        ASSERT_TRUE(StartRescue());
        EXPECT_EQ(thanks->GetComponent<sky::SkeletonAnimation>()->sortingOrder, heli->sortingDragon);
        EXPECT_FALSE(thanks->ActiveSelf());
        ASSERT_TRUE(RunUntilState(c.shownIn, 15));
        if (std::string(c.variant) == "absorb1") Seconds(0.35); // the beam's first 0.3 s
        EXPECT_TRUE(thanks->ActiveSelf());
        EXPECT_EQ(thanks->GetTransform().LocalPosition(), c.placed ? Vec3(0.5f, 2.4f, 0) : Vec3(0));
        if (std::string(c.variant) == "absorb1")
            EXPECT_FLOAT_EQ(thanks->GetComponent<sky::SkeletonAnimation>()->timeScale, 1.2f);
    }
}

TEST_F(Controller, ThePilotSmilesOnceTheDinosaurIsCloseAboard) {
    ASSERT_TRUE(Load("line1", {DinoPlan{}}));
    rope->log.stepsToSave = 1000; // the stand-in never winds the dinosaur in
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntilState("finished", 15));
    Seconds(0.5);
    // Hanging on the rope, further away than kaixinDistance: no smile yet.
    ASSERT_GT(glm::length(sky::Vec2(HeliPos() - D()->GetTransform().Position())), heli->kaixinDistance);
    EXPECT_EQ(heli->playerSkele->CurrentAnimationName(0), "kaiche");
    // Wound up close to the cabin: the pilot smiles.
    D()->GetTransform().SetPosition(HeliPos() + Vec3(0.3f, -0.5f, 0));
    Frames(3);
    EXPECT_EQ(heli->playerSkele->CurrentAnimationName(0), "kaichekaixin");
}

TEST_F(Controller, TheDinosaursLooksFollowTheRescue) {
    ASSERT_TRUE(Load("ladder1", {DinoPlan{}}));
    auto* sa = D()->Go().GetComponent<sky::SkeletonAnimation>();
    sa->SetAnimation(0, "wave", true);
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntilState("waitJump", 10));
    // Leaving "help" stops the idle cycle on the rescue animation ...
    EXPECT_EQ(sa->CurrentAnimationName(0), "idle");
    ASSERT_TRUE(RunUntilState("jump", 5));
    // ... and the hop plays the first hop animation one step later.
    Frames(2);
    EXPECT_EQ(sa->CurrentAnimationName(0), "wave");
}

} // namespace
