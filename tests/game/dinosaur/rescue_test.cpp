// A whole rescue with each of the six tools, in a level with the real helicopter templates: which
// states the dinosaur passes and when, what each state does to the helicopter, its tool, the camera
// and the touch input, and what is given back at the end.
#include "dinosaur_world.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/physics/contact.hpp"
#include "engine/render/camera.hpp"
#include "engine/tween/tween.hpp"
#include "game/dinosaur/IRescueBreakable.hpp"
#include "game/player/ArrowMove.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/helicopterHandControl.hpp"

#include <map>

using namespace dino_test;

namespace {

/// Every change of the dinosaur's state, with the game time of the physics step that made it.
struct StateRecorder {
    std::vector<std::pair<std::string, double>> entries;
    std::function<void(const std::string&)> onEnter;
    double At(const std::string& s) const {
        for (auto& [name, t] : entries)
            if (name == s) return t;
        return -1;
    }
    std::vector<std::string> Path() const {
        std::vector<std::string> p;
        for (auto& e : entries) p.push_back(e.first);
        return p;
    }
};

struct ToolCase {
    const char* variant;
    /// The states a physics step ends in, in order (a state left within the step it was entered in
    /// is not among them).
    std::vector<std::string> path;
    /// Seconds from "waitJump" to "jump", from "jump" (or, for the hand, "waitJump") to "finished",
    /// and from "finished" to "saved"; negative: not checked exactly.
    double waitToJump, jumpToFinished, finishedToSaved;
};

std::ostream& operator<<(std::ostream& o, const ToolCase& c) { return o << c.variant; }

class Rescue : public DinoWorld, public ::testing::WithParamInterface<ToolCase> {
protected:
    /// Looks after every physics step and every frame (a state entered by a routine shows at the
    /// end of its frame; one entered in the machine's tick at the end of its step).
    void Record(StateRecorder& rec, const std::string& name = "Rex") {
        auto poll = [this, &rec, name] {
            auto* d = D(name);
            if (!d) return;
            if (rec.entries.empty() || rec.entries.back().first != d->currentFSMName) {
                rec.entries.push_back({d->currentFSMName, Now()});
                if (rec.onEnter) rec.onEnter(d->currentFSMName);
            }
        };
        engine.OnAfterPhysicsStep(poll);
        afterFrame = poll;
    }
};

const std::vector<std::string> kFull{"idle", "help", "waitJump", "jump", "finished", "saved"};

TEST_P(Rescue, FromIdleToSavedWithTheToolOfTheHelicopter) {
    const ToolCase& c = GetParam();
    ASSERT_TRUE(Load(c.variant, {DinoPlan{}}));
    auto* d = D();
    sky::GameObject* dino = &d->Go();
    sky::GameObject* sp = d->savePosition.Get();
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->Name(), "Rex save point");
    sky::GameObject* slot = heli->savePosition.Get();
    ASSERT_NE(slot, nullptr);
    auto* fh = level->fingerHelper.Get();
    ASSERT_NE(fh, nullptr);
    auto* mainCam = level->mainCamera->GetComponent<sky::Camera>();
    const Vec3 slotLocal = slot->GetTransform().LocalPosition();
    const float speedBefore = heli->SpeedH;
    heli->canShoot = true; // so its return is seen
    const std::uint32_t maskBefore = mainCam->cullingMask = 0x0000FFFFu;
    const Vec3 dinoPos = dino->GetTransform().Position();
    const Vec3 spBefore = sp->GetTransform().Position();

    StateRecorder rec;
    std::map<std::string, bool> checked;
    helpType tool = heli->m_helpType;
    rec.onEnter = [&](const std::string& s) {
        checked[s] = true;
        if (s == "help") {
            // The helicopter is taken over and sent to the save point, placed for the tool.
            EXPECT_TRUE(heli->isHelp);
            EXPECT_EQ(heli->state, helicopterState::help);
            EXPECT_FLOAT_EQ(heli->SpeedH, 1.5f);
            EXPECT_FALSE(heli->canShoot);
            EXPECT_FALSE(heli->isFloat);
            EXPECT_FALSE(heli->pointPosition);
            EXPECT_FALSE(fh->FingerSwitch);
            EXPECT_EQ(mainCam->cullingMask, 0xFFFFFFFFu);
            EXPECT_EQ(static_cast<std::uint32_t>(d->cullMask), maskBefore);
            EXPECT_FLOAT_EQ(d->currentSpeed, speedBefore);
            EXPECT_TRUE(d->oldValue);
            EXPECT_TRUE(heli->arrowMove->isControl);
            EXPECT_FALSE(level->tipArrow->isSetObject);
            Vec3 now = sp->GetTransform().Position();
            Vec3 want = spBefore;
            switch (tool) {
            case helpType::absorb: want.x = dinoPos.x; break;
            case helpType::ladder: want += Vec3(heli->repairSP.x + 1.5f, heli->repairSP.y + 0.2f, 0); break;
            case helpType::hand:
            case helpType::handBox: want += Vec3(heli->repairSP.x, heli->repairSP.y, 0); break;
            case helpType::line:
            case helpType::extract: want.x += 1.0f; break;
            }
            EXPECT_NEAR(now.x, want.x, 1e-4);
            EXPECT_NEAR(now.y, want.y, 1e-4);
            EXPECT_EQ(heli->targetPosition, now);
        } else if (s == "waitJump") {
            // Reached only hovering calmly at the save point.
            EXPECT_LT(glm::length(sky::Vec2(HeliPos() - sp->GetTransform().Position())), 0.5f);
            if (tool == helpType::ladder || tool == helpType::line) {
                RopeLog* log = Log();
                EXPECT_EQ(log->setDragCalls, 1);
                EXPECT_EQ(log->restoreStarted, 1);
                EXPECT_FLOAT_EQ(log->restoreTime, 8);
                if (ladder) EXPECT_FLOAT_EQ(ladder->restoreSpeed, 5);
                if (rope) {
                    EXPECT_FLOAT_EQ(rope->restoreSpeed, 5);
                    EXPECT_FLOAT_EQ(rope->dragGiven, 15);
                    EXPECT_FLOAT_EQ(rope->angularDragGiven, 2);
                }
            }
        } else if (s == "jump") {
            EXPECT_EQ(dino->Layer(), 22);
            EXPECT_TRUE(level->tipArrow->isSetObject);
        } else if (s == "finished") {
            EXPECT_EQ(dino->Parent(), heli->savePosition.Get());
            EXPECT_TRUE(fh->FingerSwitch);
            // (The saucer's beam shrinks the dinosaur from the frame it comes aboard.)
            if (tool != helpType::absorb) EXPECT_EQ(dino->GetTransform().LocalScale(), Vec3(1, 1, 1));
            if (ladder) {
                // The landing swings the ladder; the winch sound is asked for.
                ASSERT_EQ(ladder->log.forces.size(), 1u);
                EXPECT_EQ(ladder->log.forces[0], d->jumpForce);
                EXPECT_EQ(ladder->log.modes[0], sky::ForceMode2D::Impulse);
                EXPECT_TRUE(ladder->isPlayerAudio);
                EXPECT_GE(ladder->log.resetDragCalls, 1);
            }
            if (rope) {
                ASSERT_EQ(rope->log.forces.size(), 1u);
                EXPECT_EQ(rope->log.forces[0], d->jumpForce);
                EXPECT_TRUE(rope->isPlayAudio);
            }
            if (tool == helpType::extract) {
                EXPECT_EQ(ladder->log.allMoveStarted, 1);
                EXPECT_FLOAT_EQ(ladder->log.allMoveWait, 0.5f);
            }
            if (tool == helpType::handBox) {
                auto* hand = heli->handControl.Get();
                EXPECT_EQ(slot->Parent(), hand->getFrontHandData(2)->handTransform.Get());
                EXPECT_EQ(hand->getFrontHandData(1)->handTransform->Parent(), hand->frontTemporaryParent.Get());
                EXPECT_EQ(hand->getBehindHandData(2)->handTransform->Parent(), hand->boxTemporaryParent.Get());
            }
        } else if (s == "saved") {
            EXPECT_FALSE(dino->ActiveSelf());
            EXPECT_EQ(dino->GetTransform().LocalScale(), Vec3(0, 0, 0));
            EXPECT_EQ(level->helperCount, 1);
            EXPECT_EQ(heli->state, helicopterState::fly);
            EXPECT_FLOAT_EQ(heli->SpeedH, speedBefore);
            EXPECT_TRUE(heli->canShoot);
            EXPECT_TRUE(heli->isFloat);
            EXPECT_TRUE(heli->pointPosition);
            EXPECT_FALSE(heli->isSave);
            EXPECT_FALSE(heli->isNotRotation);
            EXPECT_TRUE(fh->FingerSwitch);
            // The level has a late camera, so the main camera's mask comes back.
            EXPECT_EQ(mainCam->cullingMask, maskBefore);
            // The last dinosaur: the helicopter stays "helping" and the arrow stays hidden.
            EXPECT_TRUE(heli->isHelp);
            EXPECT_TRUE(heli->arrowMove->isControl);
            if (tool == helpType::handBox) {
                EXPECT_EQ(slot->Parent(), &heli->Go());
                EXPECT_EQ(slot->GetTransform().LocalPosition(), slotLocal);
                auto* hand = heli->handControl.Get();
                EXPECT_EQ(hand->getFrontHandData(1)->handTransform->Parent(), hand->frontHand.Get());
                EXPECT_EQ(hand->getBehindHandData(2)->handTransform->Parent(), hand->behindHand.Get());
            }
        }
    };
    Record(rec);
    FlyTo(dinoPos);
    ASSERT_TRUE(RunUntilState("saved", 30)) << "stuck in " << State();
    EXPECT_EQ(rec.Path(), c.path);
    for (auto& s : c.path) EXPECT_TRUE(checked[s]) << s;

    if (c.waitToJump >= 0) EXPECT_NEAR(rec.At("jump") - rec.At("waitJump"), c.waitToJump, 0.041);
    double jumpStart = rec.At("jump") >= 0 ? rec.At("jump") : rec.At("waitJump");
    if (c.jumpToFinished >= 0) EXPECT_NEAR(rec.At("finished") - jumpStart, c.jumpToFinished, 0.041);
    if (c.finishedToSaved >= 0) EXPECT_NEAR(rec.At("saved") - rec.At("finished"), c.finishedToSaved, 0.06);

    // The camera came in for the rescue and goes back out afterwards.
    Seconds(3);
    EXPECT_NEAR(level->mainCamera->GetTransform().Position().z, -10, 0.021);
    EXPECT_NEAR(level->lateCamera->GetTransform().Position().z, level->mainCamera->GetTransform().Position().z, 1e-5);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u) << sky::Log::Last(1).back().text;
}

INSTANTIATE_TEST_SUITE_P(
    EveryTool, Rescue,
    ::testing::Values(
        // The stand-in ladder is down 0.4 s after "waitJump", the jump 0.5 s later; the hop lasts
        // jumpSpeed (1 s); five winding steps, the first 1.5 s on.
        ToolCase{"ladder1", kFull, 0.4 + 0.5 + 0.02, 1.0, 1.5 + 4 * 0.02},
        // The beam: "jump" one step after "waitJump", 1 s to "finished", the 2.5 s float and 1 s
        // more to "saved".
        ToolCase{"absorb1", kFull, 0.02, 1.0, 3.5},
        // The extractor needs no letting down: 0.2 s; 0.1 s, then a 0.6 s hop; the stand-in
        // extractor's pull takes its wait and 1 s.
        ToolCase{"extract1", kFull, 0.2 + 0.02, 0.7, 1.5},
        // The 0.7 s hop onto the single rope.
        ToolCase{"line1", kFull, 0.4 + 0.5 + 0.02, 0.7, 1.5 + 4 * 0.02},
        // The hand holds the dinosaur in the step the arms reach their angles.
        ToolCase{"hand1", {"idle", "help", "waitJump", "finished", "saved"}, -1, -1, -1},
        // The 1 s walk into the box.
        ToolCase{"handbox1", kFull, -1, 1.0, -1}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.variant); });

// The same rescue with the ropes of the templates themselves: the dinosaur and the rope agree on
// when the ladder is down and calm, and the rope's winding step tells the dinosaur it is in.
class RealRopes : public DinoWorld, public ::testing::WithParamInterface<const char*> {};

TEST_P(RealRopes, TheRescueEndsWithTheDinosaurAboard) {
    ASSERT_TRUE(Load(GetParam(), {DinoPlan{}}, true, {}, false));
    ASSERT_TRUE(heli->hingeJointMove || heli->hingeJointMoveOne);
    std::vector<std::string> path;
    engine.OnAfterPhysicsStep([&] {
        if (path.empty() || path.back() != State()) path.push_back(State());
    });
    FlyTo(D()->GetTransform().Position());
    ASSERT_TRUE(RunUntilState("saved", 40)) << "stuck in " << State();
    Frames(1);
    EXPECT_EQ(path, kFull);
    EXPECT_EQ(D()->Go().Parent(), heli->savePosition.Get());
    EXPECT_EQ(level->helperCount, 1);
    EXPECT_EQ(heli->state, helicopterState::fly);
    Seconds(2);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Templates, RealRopes, ::testing::Values("ladder1", "ladder3", "extract1", "line1", "line2"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A storm prop that strikes while the helicopter hovers over the save point knocks it aside and
// plays with its steering flags. Whatever it leaves behind, the rescue must still settle and end:
// a shocked helicopter that chased a point ten units past the save point never came within reach of
// the dinosaur again.
struct StrikeCase {
    const char* templ;
    const char* variant;
};
std::ostream& operator<<(std::ostream& o, const StrikeCase& c) { return o << c.templ << " on " << c.variant; }

class StruckMidRescue : public DinoWorld, public ::testing::WithParamInterface<StrikeCase> {};

TEST_P(StruckMidRescue, TheRescueStillEndsWithTheDinosaurAboard) {
    const StrikeCase& c = GetParam();
    ASSERT_TRUE(Load(c.variant, {DinoPlan{}}, true, {}, false));
    // High above the rescue, so only the strike below reaches the helicopter.
    sky::GameObject* prop = engine.Instantiate(c.templ, HeliPos() + Vec3(0, 40, 0), sky::Quat(1, 0, 0, 0));
    ASSERT_NE(prop, nullptr);
    Frames(2);
    std::vector<sky::ContactListener*> listeners;
    for (auto* comp : prop->GetComponentsInChildren<sky::Component>(true))
        if (auto* l = dynamic_cast<sky::ContactListener*>(comp)) listeners.push_back(l);
    ASSERT_FALSE(listeners.empty());
    sky::Collider2D* player = heli->Go().GetComponent<sky::Collider2D>();
    ASSERT_TRUE(player && player->GetGameObject()->CompareTag("Player"));

    int strikes = 0;
    engine.OnAfterPhysicsStep([&] {
        if (strikes || State() != "waitJump") return;
        ++strikes;
        for (auto* l : listeners) l->OnTriggerEnter2D(player);
    });
    FlyTo(D()->GetTransform().Position());
    ASSERT_TRUE(RunUntilState("saved", 40)) << "stuck in " << State();
    EXPECT_EQ(strikes, 1);
    EXPECT_EQ(D()->Go().Parent(), heli->savePosition.Get());
    // And once the rescue is over the helicopter flies as before.
    EXPECT_TRUE(heli->pointPosition);
    EXPECT_EQ(heli->state, helicopterState::fly);
}

INSTANTIATE_TEST_SUITE_P(Storm, StruckMidRescue,
                         ::testing::Values(StrikeCase{"thunder/Cloud", "ladder1"}, StrikeCase{"thunder/SmallCloud", "line1"},
                                           StrikeCase{"thunder/BallCloud", "extract1"}, StrikeCase{"thunder/Cloud", "extract2"}),
                         [](const ::testing::TestParamInfo<StrikeCase>& info) {
                             std::string n = std::string(info.param.templ).substr(8) + "_" + info.param.variant;
                             return n;
                         });

// ---- the camera ------------------------------------------------------------------------------------

class Camera : public DinoWorld {};

TEST_F(Camera, RepairMovesTheMainCameraAndTheLateOneAndSnapsWhenClose) {
    ASSERT_TRUE(Load("absorb1", {DinoPlan{}}, false));
    auto* d = D();
    ASSERT_NE(d, nullptr);
    sky::Transform& main = level->mainCamera->GetTransform();
    sky::Transform& late = level->lateCamera->GetTransform();
    // Already within 0.02: it lands on the value in the step it starts and ends.
    Vec3 p = main.Position();
    main.SetPosition(Vec3(p.x, p.y, -6.015f));
    d->StartCameraRepair(-6);
    EXPECT_FLOAT_EQ(main.Position().z, -6);
    EXPECT_FLOAT_EQ(late.Position().z, -6);
    EXPECT_FALSE(d->mRep.Running());
    // Farther: one physics step moves it 3 x 0.02 of the way.
    d->StartCameraRepair(-10);
    EXPECT_NEAR(main.Position().z, -6 + (-10 + 6) * 0.06f, 1e-4);
    EXPECT_TRUE(d->mRep.Running());
    // A new one replaces the running one.
    d->StartCameraRepair(-6);
    Seconds(3);
    EXPECT_FLOAT_EQ(main.Position().z, -6);
    EXPECT_FLOAT_EQ(late.Position().z, -6);
}

// ---- the state table's edges -----------------------------------------------------------------------

class Edges : public DinoWorld {};

TEST_F(Edges, FirstPhysicsStepIsIdle) {
    ASSERT_TRUE(Load("ladder1", {DinoPlan{}}, false));
    auto* d = D();
    EXPECT_EQ(d->FSM.CurrentState(), nullptr); // no physics step yet
    ASSERT_TRUE(RunUntil([] { return sky::Time::FixedStepCount() >= 1; }, 0.1));
    ASSERT_NE(d->FSM.CurrentState(), nullptr);
    EXPECT_EQ(d->FSM.CurrentState()->StateName(), "idle");
    EXPECT_EQ(d->currentFSMName, "idle");
    for (const char* s : {"idle", "waitJump", "jump", "help", "finished", "saved"}) EXPECT_NE(d->FSM.State(s), nullptr);
}

TEST_F(Edges, LadderJumpIsScheduledOnceHalfASecondAfterTheLadderIsReady) {
    ASSERT_TRUE(Load("ladder1", {DinoPlan{}}));
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntilState("waitJump", 10));
    // Ready: the ladder is down and the helicopter holds the dinosaur's save point (within 0.5; a
    // higher hover may still be settling for a few steps after the ladder is down).
    auto atSavePoint = [&] {
        sky::Vec3 a = D()->savePosition->GetTransform().Position(), b = heli->GetTransform().Position();
        return std::hypot(a.x - b.x, a.y - b.y) < 0.5f;
    };
    ASSERT_TRUE(RunUntil([&] { return !ladder->isRestore && atSavePoint(); }, 3));
    double ready = Now();
    int jumps = 0;
    std::string last = State();
    double jumpAt = -1;
    engine.OnAfterPhysicsStep([&] {
        if (State() != last && State() == "jump") {
            ++jumps;
            jumpAt = Now();
        }
        last = State();
    });
    ASSERT_TRUE(RunUntilState("finished", 3));
    EXPECT_EQ(jumps, 1);
    // 0.5 s of game time, plus what the clocks add: the state sees the condition at its next
    // physics step, the wait resumes in a frame's update (1/60 s apart), and the new state is seen
    // after the physics step that follows.
    EXPECT_GE(jumpAt - ready, 0.5 - 1e-6);
    EXPECT_LE(jumpAt - ready, 0.5 + 0.02 + 1.0 / 60 + 0.02 + 1e-6);
    // A second scheduled jump would hop again and land (and push the ladder) a second time.
    Seconds(1.2);
    EXPECT_EQ(State(), "finished");
    EXPECT_EQ(ladder->log.forces.size(), 1u);
}

TEST_F(Edges, WaitJumpWaitsForACalmLadder) {
    ASSERT_TRUE(Load("line1", {DinoPlan{}}));
    rope->log.calm = false;
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntilState("waitJump", 10));
    Seconds(2);
    EXPECT_EQ(State(), "waitJump");
    rope->log.calm = true;
    EXPECT_TRUE(RunUntilState("jump", 0.6));
}

TEST_F(Edges, AbsorbWaitJumpLastsOneStep) {
    ASSERT_TRUE(Load("absorb1", {DinoPlan{}}));
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntilState("waitJump", 10));
    auto steps = sky::Time::FixedStepCount();
    ASSERT_TRUE(RunUntilState("jump", 0.1));
    EXPECT_EQ(sky::Time::FixedStepCount() - steps, 1u);
}

TEST_F(Edges, HandGoesFromJumpToFinishedInOneStepAndTheJumpsLeavingStillBreaksTheHouse) {
    // A house stand-in: the dinosaur tells it to break 0.1 s after its hop.
    struct House : sky::Component, IRescueBreakable {};
    ASSERT_TRUE(Load("hand1", {DinoPlan{}}));
    sky::GameObject* houseGo = engine.CreateGameObject("House");
    houseGo->AddComponent<House>();
    auto* d = D();
    d->destoryCom = houseGo->GetComponents<sky::Component>().front();
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntilState("waitJump", 10));
    ASSERT_TRUE(RunUntil([&] { return State() != "waitJump"; }, 5));
    EXPECT_EQ(State(), "finished");
    EXPECT_EQ(d->Go().Layer(), 22); // "jump" did run
    auto* house = dynamic_cast<House*>(d->destoryCom.Get());
    EXPECT_FALSE(house->controlDestory);
    Seconds(0.12);
    EXPECT_TRUE(house->controlDestory);
}

// The other way round: the hop lands on the other side of the save point, and the ladder helicopter
// waits further to the side.
struct BackCase {
    const char* variant;
    float hopEndX;
    float savePointSide;
};
class FacingBack : public DinoWorld, public ::testing::WithParamInterface<BackCase> {};

TEST_P(FacingBack, OffsetsOfTheSavePointAndTheHop) {
    const BackCase& c = GetParam();
    DinoPlan p;
    p.facesBack = true;
    ASSERT_TRUE(Load(c.variant, {p}));
    auto* d = D();
    ASSERT_TRUE(d->FacesBack());
    sky::Transform& sp = d->savePosition->GetTransform();
    Vec3 localBefore = sp.LocalPosition();
    Vec3 worldBefore = sp.Position();
    ASSERT_TRUE(StartRescue());
    // The dinosaur's local x runs the other way in the world.
    if (heli->m_helpType == helpType::ladder) {
        Vec3 moved = worldBefore + Vec3(heli->repairSP.x, heli->repairSP.y, 0);
        Vec3 local = d->GetTransform().InverseTransformPoint(moved);
        EXPECT_NEAR(sp.LocalPosition().x, local.x + c.savePointSide, 1e-4);
    } else {
        EXPECT_NEAR(sp.LocalPosition().x, localBefore.x + c.savePointSide, 1e-4);
    }
    EXPECT_LT(sp.Position().x, worldBefore.x);
    ASSERT_TRUE(RunUntilState("finished", 15));
    Frames(3);
    Vec3 l = d->GetTransform().LocalPosition();
    EXPECT_NEAR(l.x, c.hopEndX, 1e-3);
    EXPECT_NEAR(l.y, 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Tools, FacingBack,
                         ::testing::Values(BackCase{"ladder1", -1.17f, 2.5f}, BackCase{"ladder2", -1.17f, 2.5f},
                                           BackCase{"ladder3", -1.17f, 3.0f}, BackCase{"line1", -1.306f, 3.0f},
                                           BackCase{"line2", -0.173f, 3.0f}, BackCase{"extract1", 0.0f, 1.8f}),
                         [](const ::testing::TestParamInfo<BackCase>& info) { return std::string(info.param.variant); });

TEST_F(Edges, AHopWithOffsetLastsJumpSpeedLessTheOffsetAndLandsOnTheRope) {
    ASSERT_TRUE(Load("line1", {DinoPlan{}}, false));
    auto* d = D();
    sky::Ref<sky::GameObject> slot(heli->savePosition.Get());
    double start = Now();
    d->StartRoutine(d->jumpTarget(slot, 0.6f, 0.7f, 0.3f, 0.25f));
    EXPECT_EQ(d->Go().Parent(), slot.Get());
    ASSERT_TRUE(RunUntil([&] { return d->FSM.CurrentState() && d->FSM.CurrentState()->StateName() == "finished"; }, 2));
    EXPECT_NEAR(Now() - start, 0.7, 0.02);
    Frames(2);
    EXPECT_NEAR(d->GetTransform().LocalPosition().x, 0.25f, 1e-3);
    EXPECT_NEAR(d->GetTransform().LocalPosition().y, 0, 1e-3);
}

// ---- several dinosaurs -----------------------------------------------------------------------------

class TwoDinosaurs : public DinoWorld {
protected:
    bool LoadTwo(const std::string& variant, Vec3 second) {
        DinoPlan a;
        DinoPlan b;
        b.name = "Second";
        b.position = second;
        return Load(variant, {a, b});
    }
};

TEST_F(TwoDinosaurs, ASecondDinosaurInReachDoesNotStartASecondRescue) {
    // Both within 3 of where the helicopter waits.
    ASSERT_TRUE(LoadTwo("line1", Vec3(10, -2, 0)));
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntilState("waitJump", 10));
    EXPECT_LT(glm::length(sky::Vec2(HeliPos() - D("Second")->GetTransform().Position())), 3.0f);
    ASSERT_TRUE(RunUntilState("saved", 15));
    EXPECT_EQ(State("Second"), "idle");
}

TEST_F(TwoDinosaurs, AfterTheFirstIsSavedTheNextOneIsShownAndCanBeRescued) {
    ASSERT_TRUE(LoadTwo("absorb1", Vec3(-25, -2, 0)));
    bool shown = false;
    heli->arrowMove->Events.On("arrowControl", [&](bool on) { shown = on; });
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntilState("saved", 15));
    EXPECT_FALSE(heli->isHelp);
    EXPECT_FALSE(heli->arrowMove->isControl);
    EXPECT_TRUE(shown); // the second one is off screen
    EXPECT_TRUE(StartRescue("Second"));
    EXPECT_TRUE(RunUntilState("saved", 15, "Second"));
    EXPECT_EQ(level->helperCount, 2);
    EXPECT_TRUE(heli->isHelp); // none left
}

TEST_F(TwoDinosaurs, WithoutATipArrowTheHelicopterStaysHelpingAfterARescue) {
    ASSERT_TRUE(LoadTwo("absorb1", Vec3(-25, -2, 0)));
    heli->arrowMove.Reset();
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntilState("saved", 15));
    EXPECT_TRUE(heli->isHelp);
}

TEST_F(Edges, WithoutALateCameraTheMainCameraKeepsShowingEveryLayer) {
    ASSERT_TRUE(Load("absorb1", {DinoPlan{}}));
    auto* cam = level->mainCamera->GetComponent<sky::Camera>();
    cam->cullingMask = 0x00FFu;
    engine.Destroy(level->lateCamera.Get());
    Frames(1);
    ASSERT_FALSE(level->lateCamera);
    ASSERT_TRUE(StartRescue());
    EXPECT_EQ(cam->cullingMask, 0xFFFFFFFFu);
    ASSERT_TRUE(RunUntilState("saved", 15));
    EXPECT_EQ(cam->cullingMask, 0xFFFFFFFFu);
}

// ---- failures --------------------------------------------------------------------------------------

class Failures : public DinoWorld {};

TEST_F(Failures, AHelicopterWithoutItsRopeHoldsAtTheSavePointSayingErrorEveryStep) {
    ASSERT_TRUE(Load("line1", {DinoPlan{}}));
    heli->hingeJointMoveOne.Reset();
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntil([&] { return CountLog(sky::LogLevel::Error, "Error!") > 0; }, 10));
    int before = CountLog(sky::LogLevel::Error, "Error!");
    auto steps = sky::Time::FixedStepCount();
    Seconds(1);
    EXPECT_EQ(CountLog(sky::LogLevel::Error, "Error!") - before, static_cast<int>(sky::Time::FixedStepCount() - steps));
    EXPECT_EQ(State(), "help");
}

TEST_F(Failures, AHandHelicopterThatLosesItsHandSaysSoWhileWaiting) {
    ASSERT_TRUE(Load("handbox1", {DinoPlan{}}));
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntilState("waitJump", 10));
    heli->handControl.Reset();
    Seconds(1);
    EXPECT_EQ(State(), "waitJump");
    EXPECT_GE(CountLog(sky::LogLevel::Error, "Error!!!!!!!!!!!!!!!!"), 40);
}

TEST_F(Failures, ADinosaurWithoutASavePointIsFetchedAtItselfAfterOneWarning) {
    DinoPlan p;
    p.savePoint = false;
    ASSERT_TRUE(Load("absorb1", {p}));
    auto* d = D();
    EXPECT_EQ(d->savePosition.Get(), &d->Go());
    EXPECT_EQ(CountLogContaining(sky::LogLevel::Warning, "\"Rex\" has no child to serve as its save point"), 1);
    ASSERT_TRUE(StartRescue());
    EXPECT_TRUE(RunUntilState("saved", 15));
    EXPECT_EQ(CountLogContaining(sky::LogLevel::Warning, "save point"), 1);
}

TEST_F(Failures, ADinosaurTheLevelDoesNotKnowWaitsAndSaysSoOnce) {
    ASSERT_TRUE(Load("absorb1", {DinoPlan{}}, false, [](gametest::LevelPlan& plan) {
        plan.controller["helpers"] = Json::array();
    }));
    Seconds(1);
    EXPECT_EQ(CountLogContaining(sky::LogLevel::Warning, "\"Rex\" was given no helicopter"), 1);
    EXPECT_EQ(State(), "idle");
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}

TEST_F(Failures, AnUnknownHopAnimationIsReportedOnceAndTheRescueGoesOn) {
    DinoPlan p;
    p.animation["helpJump"] = Json::array({"no such hop"});
    ASSERT_TRUE(Load("ladder1", {p}));
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntilState("saved", 20));
    EXPECT_EQ(CountLogContaining(sky::LogLevel::Warning, "no such hop"), 1);
}

} // namespace
