// The look of a waiting dinosaur and the small dinosaur behaviours: the random idle cycle and the
// hop animations of dragonAnimation, dragonAnimator's small machine, riding a monster's bone, the cry
// heard near the helicopter and the dinosaur that clings to its carrier.
#include "dinosaur_world.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/dinosaur/dragonAnimation.hpp"
#include "game/dinosaur/dragonAnimator.hpp"
#include "game/dinosaur/dragonHelp2.hpp"
#include "game/dinosaur/dragonRepair.hpp"
#include "game/dinosaur/dragonVolume.hpp"

#include <set>

using namespace dino_test;

namespace {

// Fixture for objects built around the sample skeleton. It adds the test animations to the
// resources, and its helpers create a skeleton object from JSON and read back what that object
// plays.
class Looks : public DinoWorld {
protected:
    // The fixture is constructed anew for each test, while the resources are one shared instance.
    // The static initialiser therefore adds the overlay once per process.
    Looks() {
        static const bool overlay = [] {
            sky::Resources::Instance().AddOverlay("Animations/fixture", SKYLIFT_TEST_FIXTURES "/Animations");
            return true;
        }();
        (void)overlay;
    }
    /// An object with the sample skeleton playing "idle", loaded as scene data so its fields go
    /// through the data files' reading.
    sky::GameObject* Skeleton(const std::string& name, Json more = Json::array(), Vec3 at = Vec3(0)) {
        // The skeleton component goes first and the caller's extra components follow in the order
        // given. With nothing extra the object just loops "idle".
        Json comps = Json::array({{{"type", "SkeletonAnimation"},
                                   {"skeletonDataAsset", "Animations/sample/waver"},
                                   {"animationName", "idle"},
                                   {"loop", true}}});
        for (auto& c : more) comps.push_back(c);
        Json o = {{"name", name}, {"position", Vec(at)}, {"components", comps}};
        // The result is null when the data is refused, as with a misspelt member, so callers that
        // expect an object should check it before use.
        sky::GameObject* go = engine.InstantiateJson(o, "test " + name);
        return go;
    }
    // Reads track 0 only, and needs an object that has a SkeletonAnimation, since the component is
    // used without a null check.
    static std::string Playing(sky::GameObject* go) {
        return go->GetComponent<sky::SkeletonAnimation>()->CurrentAnimationName(0);
    }
};

// ---- dragonAnimation -------------------------------------------------------------------------------

TEST_F(Looks, WithoutIsAnimationTheIdleNeverChangesByItself) {
    // Both phases would play "wave" after at most 0.2 s, so if the cycle ran at all, the
    // half-second samples below would show it. Only isAnimation is left out.
    auto* go = Skeleton("D", Json::array({{{"type", "dragonAnimation"},
                                           {"animation1Random", {{"animationNames", Json::array({"wave"})}, {"playTimeMin", 0.1}, {"playTimeMax", 0.2}}},
                                           {"animation2Random", {{"animationNames", Json::array({"wave"})}, {"playTimeMin", 0.1}, {"playTimeMax", 0.2}}}}}));
    ASSERT_NE(go, nullptr);
    for (int i = 0; i < 6; ++i) {
        Seconds(0.5);
        EXPECT_EQ(Playing(go), "idle");
    }
}

TEST_F(Looks, TheIdleCycleAlternatesItsPhasesUntilARescueStopsItOnTheIdleAnimation) {
    // Equal minimum and maximum make the random wait exactly 0.5 s, and each phase has its own
    // animation name, so the name alone tells which phase is running.
    auto* go = Skeleton("D", Json::array({{{"type", "dragonAnimation"},
                                           {"isAnimation", true},
                                           {"idleAnimation", "idle"},
                                           {"animation1Random", {{"animationNames", Json::array({"wave"})}, {"playTimeMin", 0.5}, {"playTimeMax", 0.5}}},
                                           {"animation2Random", {{"animationNames", Json::array({"idle"})}, {"playTimeMin", 0.5}, {"playTimeMax", 0.5}}}}}));
    ASSERT_NE(go, nullptr);
    auto* anim = go->GetComponent<dragonAnimation>();
    Frames(1); // first frame: the cycle starts with phase 1
    EXPECT_EQ(Playing(go), "wave");
    EXPECT_TRUE(go->GetComponent<sky::SkeletonAnimation>()->TrackLoops(0));
    // 0.6 s passes the 0.5 s boundary by 0.1 s, which keeps the check clear of frame rounding.
    Seconds(0.6);
    EXPECT_EQ(Playing(go), "idle"); // phase 2
    Seconds(0.6);
    EXPECT_EQ(Playing(go), "wave"); // 0.2 s later, phase 1 again
    // The call acts at once: the flag is cleared and the idle animation is set before another
    // frame runs.
    anim->changeIdleBool(false);
    EXPECT_FALSE(anim->isidle);
    EXPECT_EQ(Playing(go), "idle");
    // The cycle finishes its waits without changing anything and ends.
    for (int i = 0; i < 6; ++i) {
        // Three seconds cover several 0.5 s phases, so a cycle that still changed animations would
        // show "wave" in one of the samples.
        Seconds(0.5);
        EXPECT_EQ(Playing(go), "idle");
    }
}

TEST_F(Looks, InALevelTheCycleRunsOnTheLevelsComponent) {
    DinoPlan p;
    p.animation["isAnimation"] = true;
    p.animation["animation1Random"] = {{"animationNames", Json::array({"wave"})}, {"playTimeMin", 0.3}, {"playTimeMax", 0.3}};
    p.animation["animation2Random"] = {{"animationNames", Json::array({"idle"})}, {"playTimeMin", 0.3}, {"playTimeMax", 0.3}};
    ASSERT_TRUE(Load("ladder1", {p}, false));
    sky::GameObject* go = &D()->Go();
    // Stopping everything the dinosaur itself runs does not stop its idle cycle.
    D()->StopAllRoutines();
    // If either of these two components ran the cycle, it would freeze here and the set below
    // could not collect both names.
    go->GetComponent<dragonAnimation>()->StopAllRoutines();
    std::set<std::string> seen;
    // 90 frames of 1/60 s make 1.5 s, enough for two full rounds of 0.3 s plus 0.3 s. Sampling
    // every frame means no phase is missed.
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        seen.insert(Playing(go));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"wave", "idle"}));
}

TEST_F(Looks, AHopWithOneAnimationPlaysItOnceAndWithTwoLoopsTheSecondAfter4_267s) {
    // Neither object sets isAnimation, so no idle cycle competes with the hop for the track.
    auto* one = Skeleton("One", Json::array({{{"type", "dragonAnimation"}, {"helpJump", Json::array({"wave"})}}}));
    auto* two = Skeleton("Two", Json::array({{{"type", "dragonAnimation"}, {"helpJump", {"wave", "idle"}}}}));
    Frames(1);
    for (auto* go : {one, two}) {
        auto* a = go->GetComponent<dragonAnimation>();
        a->StartRoutine(a->changeJump());
    }
    EXPECT_EQ(Playing(one), "idle"); // it waits for the physics step first
    // Two frames last about 0.033 s, longer than one 0.02 s physics step, so the step the routine
    // waits for has certainly passed.
    Frames(2);
    EXPECT_EQ(Playing(one), "wave");
    EXPECT_FALSE(one->GetComponent<sky::SkeletonAnimation>()->TrackLoops(0));
    EXPECT_EQ(Playing(two), "wave");
    double start = Now();
    ASSERT_TRUE(RunUntil([&] { return Playing(two) == "idle"; }, 5));
    // The clock is read up to two frames after "wave" began, so the measured time can fall short
    // by about 0.033 s; the tolerance covers that.
    EXPECT_NEAR(Now() - start, 4.267, 0.04);
    EXPECT_TRUE(two->GetComponent<sky::SkeletonAnimation>()->TrackLoops(0));
    EXPECT_NE(Playing(one), "idle"); // the single one never moves on
}

TEST_F(Looks, IdlePhasesAreReadMemberByMemberAndUnknownMembersRefused) {
    // Only playTimeMax is given. The other members must keep their defaults, an empty name list
    // and a minimum of 0, instead of making the load fail.
    auto* ok = Skeleton("Ok", Json::array({{{"type", "dragonAnimation"}, {"animation1Random", {{"playTimeMax", 4}}}}}));
    ASSERT_NE(ok, nullptr);
    auto* a = ok->GetComponent<dragonAnimation>();
    EXPECT_TRUE(a->animation1Random.animationNames.empty());
    EXPECT_FLOAT_EQ(a->animation1Random.playTimeMin, 0);
    EXPECT_FLOAT_EQ(a->animation1Random.playTimeMax, 4);
    // Clears earlier entries so that the count below covers this load alone.
    sky::Log::Reset();
    // The name differs from the real member only in case. Matching is exact, and one unknown
    // member refuses the whole object, not just the field.
    auto* bad = Skeleton("Bad", Json::array({{{"type", "dragonAnimation"}, {"animation1Random", {{"playtimemax", 4}}}}}));
    EXPECT_EQ(bad, nullptr);
    EXPECT_EQ(CountLogContaining(sky::LogLevel::Error, "animation1Random: no member named \"playtimemax\""), 1);
}

// ---- dragonAnimator --------------------------------------------------------------------------------

TEST_F(Looks, TheAnimatorIdleDrawsBlendBelowTypeMaxAndAlternatesTheSpecialIdle) {
    // The upper type bound is exclusive: 0 to 3 can draw 0, 1 or 2, while 0 to 1 always gives 0.
    // The waits are kept very short so that many draws fit into the run.
    auto* go = Skeleton("A", Json::array({{{"type", "Animator"}, {"controller", "Animations/fixture/dino_controller"}},
                                          {{"type", "dragonAnimator"},
                                           {"enterType", 3},
                                           {"animator1Random", {{"typeMin", 0}, {"typeMax", 3}, {"waitTimeMin", 0.02}, {"waitTimeMax", 0.06}}},
                                           {"animator2Random", {{"typeMin", 0}, {"typeMax", 1}, {"waitTimeMin", 0.02}, {"waitTimeMax", 0.06}}}}}));
    ASSERT_NE(go, nullptr);
    auto* an = go->GetComponent<sky::Animator>();
    auto* da = go->GetComponent<dragonAnimator>();
    std::set<float> blends;
    std::set<int> enterTypes;
    // 600 frames are 10 s, which holds dozens of rounds with waits of at most 0.06 s, so missing
    // one of the three blend values by chance is practically impossible.
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        blends.insert(an->GetFloat("Blend"));
        enterTypes.insert(an->GetInteger("enterType"));
    }
    // Comparing floats exactly works here because the draws are whole numbers.
    EXPECT_EQ(blends, (std::set<float>{0, 1, 2}));
    EXPECT_EQ(enterTypes, (std::set<int>{0, 3}));
    // A rescue: "help" settles into the plain idle; leaving "idle" clears the special idle.
    da->getFSM().Enter("help");
    // No frame has run since the state was entered, so entering "help" itself must reset both the
    // component's field and the Animator's parameter.
    EXPECT_EQ(da->enterType, 0);
    EXPECT_EQ(an->GetInteger("enterType"), 0);
    EXPECT_EQ(an->CurrentStateName(), "idle");
    // Entering "jump" only prepares the change. The Animator still reports "idle" right afterwards
    // and moves to the rescue state when it updates in the following frames.
    da->getFSM().Enter("jump");
    EXPECT_EQ(an->CurrentStateName(), "idle");
    Frames(2);
    EXPECT_EQ(an->CurrentStateName(), "idle07_rescue");
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), 0u);
}

TEST_F(Looks, WithoutAnAnimatorTheMachineStandsStillAfterOneWarning) {
    auto* go = Skeleton("A", Json::array({{{"type", "dragonAnimator"}}}));
    // A full second gives the component many updates in which it could repeat the warning, yet
    // exactly one is expected.
    Seconds(1);
    auto* da = go->GetComponent<dragonAnimator>();
    EXPECT_EQ(da->getFSM().CurrentState(), nullptr);
    EXPECT_EQ(CountLogContaining(sky::LogLevel::Warning, "\"A\" has no Animator"), 1);
}

// ---- dragonRepair ----------------------------------------------------------------------------------

TEST_F(Looks, ARidingDinosaurFollowsTheMonstersBoneOnItsAxes) {
    sky::GameObject* monster = Skeleton("Monster");
    auto* bone = monster->GetComponent<sky::SkeletonAnimation>();
    // A moving bone is needed, so that a rider has to keep following it and not merely copy one
    // pose.
    bone->SetAnimation(0, "wave", true);
    struct Rider {
        const char* mode;
        bool x, y;
    };
    std::vector<std::pair<Rider, sky::GameObject*>> riders;
    for (Rider r : {Rider{"X", true, false}, Rider{"Y", false, true}, Rider{"XY", true, true}}) {
        // Riders are created under the monster, so their local positions can be compared directly
        // with the bone's position in the skeleton.
        sky::GameObject* go = engine.CreateGameObject(std::string("Rider") + r.mode, monster);
        // The start values mark the untouched axes: rider X must take the bone's x but keep y at
        // 8, rider Y must keep x at 7, and z stays 0.5 for each of them.
        go->GetTransform().SetLocalPosition(Vec3(7, 8, 0.5f));
        auto* rep = go->AddComponent<dragonRepair>();
        rep->waterMonster = monster;
        rep->repairName = "arm";
        // The mode is turned into a std::string because == on two char pointers would compare
        // addresses, not text.
        rep->repair = std::string(r.mode) == "X" ? repairType::X : std::string(r.mode) == "Y" ? repairType::Y : repairType::XY;
        riders.push_back({r, go});
    }
    Seconds(0.4);
    sky::Vec2 at = bone->FindBone("arm").SkeletonPosition();
    for (auto& [r, go] : riders) {
        SCOPED_TRACE(r.mode);
        Vec3 l = go->GetTransform().LocalPosition();
        EXPECT_NEAR(l.x, r.x ? at.x : 7, 0.05);
        EXPECT_NEAR(l.y, r.y ? at.y : 8, 0.05);
        EXPECT_FLOAT_EQ(l.z, 0.5f);
    }
}

TEST_F(Looks, ARiderWithoutItsBoneSaysSoOnceAndStaysPut) {
    sky::GameObject* monster = Skeleton("Monster");
    sky::GameObject* go = engine.CreateGameObject("Rider");
    auto* rep = go->AddComponent<dragonRepair>();
    rep->waterMonster = monster;
    rep->repairName = "tail";
    Seconds(0.5);
    // The component switches itself off after the failed lookup, which fits the single error in
    // half a second of running.
    EXPECT_FALSE(rep->Enabled());
    EXPECT_EQ(CountLogContaining(sky::LogLevel::Error, "\"Rider\" cannot ride its monster: the monster's skeleton has no bone \"tail\""), 1);
    EXPECT_EQ(go->GetTransform().LocalPosition(), Vec3(0));
}

// ---- dragonVolume and dragonHelp2: things that touch the dinosaur --------------------------------------

class Touching : public Looks {
protected:
    /// A dynamic body without gravity with a small box, tagged `tag`.
    sky::GameObject* Body(const std::string& name, const std::string& tag, Vec3 at) {
        // Without gravity the body stays where a test puts it, and its Rigidbody2D lets it set off
        // trigger events. The child one unit below is the seat that a clinging dinosaur is
        // attached to.
        Json o = {{"name", name},
                  {"tag", tag},
                  {"position", Vec(at)},
                  {"components", Json::array({{{"type", "Rigidbody2D"}, {"gravityScale", 0}},
                                              {{"type", "BoxCollider2D"}, {"size", {0.5, 0.5}}}})},
                  {"children", Json::array({{{"name", name + " seat"}, {"position", {0, -1, 0}}}})}};
        return engine.InstantiateJson(o, "test " + name);
    }
    // The 2 by 2 box reaches one unit from the dinosaur's centre, so bodies placed 0.5 away
    // overlap it and those 10 away do not.
    static sky::Json Trigger() { return {{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {2, 2}}}; }
};

TEST_F(Touching, TheCryIsHeardOnlyWhileTheHelicopterIsNear) {
    auto* dino = Skeleton("Crier", Json::array({Trigger(), {{"type", "dragonVolume"}}}));
    Frames(1);
    auto* vol = dino->GetComponent<dragonVolume>();
    ASSERT_TRUE(vol->myAs);
    // The source plays from the start at volume 0. Nearness changes only the volume and does not
    // start or stop the sound.
    EXPECT_TRUE(vol->myAs->IsPlaying());
    EXPECT_FLOAT_EQ(vol->myAs->Volume(), 0);
    // This body lies right inside the trigger but has the wrong tag, so the volume must stay 0.
    sky::GameObject* other = Body("Stone", "Untagged", Vec3(0, 0, 0));
    Seconds(0.2);
    EXPECT_FLOAT_EQ(vol->myAs->Volume(), 0);
    engine.Destroy(other);
    sky::GameObject* player = Body("Heli", "Player", Vec3(10, 0, 0));
    Seconds(0.1);
    player->GetTransform().SetPosition(Vec3(0.5f, 0, 0));
    // Moving the transform raises no event by itself; 0.2 s gives about ten physics steps in which
    // the new overlap is noticed.
    Seconds(0.2);
    EXPECT_FLOAT_EQ(vol->myAs->Volume(), 1);
    player->GetTransform().SetPosition(Vec3(10, 0, 0));
    Seconds(0.2);
    EXPECT_FLOAT_EQ(vol->myAs->Volume(), 0);
}

TEST_F(Touching, AClingingDinosaurHoldsOnToTheFirstCarrierOnly) {
    auto* dino = Skeleton("Clinger", Json::array({Trigger(), {{"type", "dragonHelp2"}}}));
    Frames(1);
    auto* h2 = dino->GetComponent<dragonHelp2>();
    EXPECT_EQ(h2->state, dragonHelpState::normal);
    sky::GameObject* first = Body("First", "save", Vec3(0.5f, 0, 0));
    // 0.05 s is enough for a physics step to see the contact but shorter than the 0.1 s delay
    // before attaching, so the state has changed while the parent has not.
    Seconds(0.05);
    EXPECT_EQ(h2->state, dragonHelpState::helped);
    EXPECT_EQ(dino->Parent(), nullptr); // 0.1 s later
    // The second carrier arrives inside that delay, when the dinosaur is already "helped" but
    // still has no parent, the moment at which it could most easily be taken over.
    sky::GameObject* second = Body("Second", "save", Vec3(-0.5f, 0, 0));
    Seconds(0.2);
    // The parent is the carrier's first child, its seat, not the carrier itself, and the zero
    // local position shows that the dinosaur was moved exactly onto it.
    EXPECT_EQ(dino->Parent(), first->Child(0));
    EXPECT_EQ(dino->GetTransform().LocalPosition(), Vec3(0));
    EXPECT_EQ(Playing(dino), "idle"); // "idle08_hold sth" is not in the sample skeleton: warned, kept
    EXPECT_EQ(CountLogContaining(sky::LogLevel::Warning, "idle08_hold sth"), 1);
    // Carried along, never handed over to the second.
    first->GetTransform().SetPosition(Vec3(5, 5, 0));
    Seconds(0.2);
    EXPECT_EQ(dino->Parent(), first->Child(0));
    // The seat is offset only in y, so the dinosaur's x must equal the carrier's 5.
    EXPECT_NEAR(dino->GetTransform().Position().x, 5, 1e-4);
    (void)second;
}

} // namespace
