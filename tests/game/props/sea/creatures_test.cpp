// The sea creatures in a level with a real helicopter template: the whale's spout lifting the
// helicopter and handing it back, the octopus shot down by the cannon, the dolphin's jump, the fish's
// jump, the crocodile's growl, the pufferfish's changes and the sea birds' flight.
#include "sea_world.hpp"

#include "engine/animation/animator.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/props/generic/ParabolaF.hpp"
#include "game/props/sea/dolphinControl.hpp"
#include "game/props/sea/dolphinTrigger.hpp"
#include "game/props/sea/eyuControlScript.hpp"
#include "game/props/sea/fishScript.hpp"
#include "game/props/sea/hetunControl.hpp"
#include "game/props/sea/octopusShootControl.hpp"
#include "game/props/sea/seaBridScript.hpp"
#include "game/props/sea/whaleControl.hpp"

#include <algorithm>
#include <cmath>

using namespace sea_test;

namespace {

// ---- whale ---------------------------------------------------------------------------------------

TEST_F(SeaWorld, WhaleSpoutLiftsTheHelicopterWithoutControlThenGivesItBack) {
    Fly();
    Hold();
    Frames(2);
    const Vec3 start = HeliPos();
    // The spout column stands on the blowhole, 1.25 above the whale's origin and 0.9 to its left.
    // The whale lies in the sea a while before the helicopter comes over it.
    sky::GameObject* whale = Place("sea-whale", start + Vec3(-60, 0, 0));
    auto* wc = Of<whaleControl>(whale);
    Frames(3);
    EXPECT_EQ(Anim(whale), "daiji");
    whale->GetTransform().SetPosition(start - Vec3(-0.9f, 3.0f, 0));
    FingerHelper* finger = level->GetFingerHelper().Get();
    ASSERT_TRUE(wc && finger);

    Frames(3);
    EXPECT_EQ(wc->helicopterCom.Get(), heli);
    EXPECT_TRUE(Playing("tach_shoot"));
    EXPECT_FALSE(heli->canOperation);
    EXPECT_TRUE(heli->notFloat);
    EXPECT_FALSE(finger->FingerSwitch);
    EXPECT_TRUE(Playing("whale shoot")) << "the spout's loop starts 0.02 s after the touch";
    EXPECT_EQ(Anim(whale), "animation3");

    // Up it goes; the kick is only added while the drift is at most 10.
    float highestDrift = 0;
    double lastHeld = Now();
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        highestDrift = std::max(highestDrift, heli->currVel.y);
        if (!heli->canOperation) lastHeld = Now();
    }
    EXPECT_EQ(Anim(whale), "animation2");
    EXPECT_GT(HeliPos().y - start.y, 3.0f) << "lifted clear of the spout";
    EXPECT_GT(highestDrift, 5.0f);
    EXPECT_LE(highestDrift, 15.0f);
    // Out of the spout the control came back within 0.2 s and a step of the last lift, and stays.
    EXPECT_TRUE(heli->canOperation);
    EXPECT_FALSE(heli->notFloat);
    EXPECT_TRUE(finger->FingerSwitch);
    EXPECT_LT(lastHeld, Now() - 1.0);
    // The helicopter settles where the hand-back found it (its target was its position then).
    EXPECT_LT(std::fabs(heli->targetPosition.y - HeliPos().y), 1.5f);

    // Out of everyone's view the spout stops.
    whale->GetTransform().SetPosition(start + Vec3(200, 0, 0));
    Frames(4);
    EXPECT_EQ(Anim(whale), "daiji");
    EXPECT_FALSE(Playing("whale shoot"));
}

TEST_F(SeaWorld, WhaleKickIsAddedOnlyWhileTheDriftIsAtMostTen) {
    Fly();
    Hold();
    sky::GameObject* whale = Place("sea-whale", HeliPos() + Vec3(100, 0, 0));
    auto* wc = Of<whaleControl>(whale);
    wc->helicopterCom = heli;
    sky::Collider2D* player = heli->GetComponent<sky::Collider2D>();
    ASSERT_NE(player, nullptr);
    for (float drift : {9.5f, 10.0f, 10.5f, 14.0f}) {
        heli->currVel.y = drift;
        wc->OnTriggerStay2D(player);
        EXPECT_FLOAT_EQ(heli->currVel.y, drift <= 10 ? drift + 5 : drift) << drift;
    }
}

// ---- octopus -------------------------------------------------------------------------------------

class Octopus : public SeaWorld {
protected:
    void SetUp() override {
        Fly();
        Hold();
        Frames(2);
        ASSERT_FALSE(heli->cannon.empty());
        sky::GameObject* barrel = heli->cannon[0].Get();
        Vec3 right = barrel->GetTransform().Rotation() * Vec3(1, 0, 0);
        // Six units down the barrel's line, the middle of its body (0.25 above its origin) on it.
        octopus = Place("sea-octopus", barrel->GetTransform().Position() + right * 6.0f - Vec3(0, 0.25f, 0));
        oc = Of<octopusShootControl>(octopus);
        ASSERT_NE(oc, nullptr);
        oc->cryList = {"cry probe"};
        Frames(3);
    }
    void Tap() {
        Press(octopus->GetTransform().Position() + Vec3(0, 0.3f, 0));
        Frames(2);
        Release();
        Frames(1);
    }
    /// A shell thrown at the octopus from 1.5 units to its left.
    sky::GameObject* Throw() {
        sky::GameObject* s = engine.Instantiate("Cube", octopus->GetTransform().Position() + Vec3(-1.5f, 0.25f, 0), sky::Quat(1, 0, 0, 0));
        s->SetTag("Ammo");
        s->GetComponent<sky::Rigidbody2D>()->SetVelocity({12, 0});
        return s;
    }
    /// Cries go out as one-shots, which the sound manager does not keep by name: the list is
    /// pointed at a made-up clip so each cry leaves a line in the log.
    int Cries() { return MissingClipPlays("cry probe"); }

    sky::GameObject* octopus = nullptr;
    octopusShootControl* oc = nullptr;
};

TEST_F(Octopus, SeenItSwitchesTheCannonOnAndATapShootsItDown) {
    EXPECT_TRUE(heli->canShoot);
    EXPECT_EQ(oc->state, 1);
    EXPECT_EQ(oc->helicopterCom.Get(), heli);
    EXPECT_EQ(Anim(octopus), "wanneng2");
    EXPECT_TRUE(Playing("octopus appear"));

    Tap();
    auto shells = engine.FindGameObjectsWithTag("Ammo");
    ASSERT_EQ(shells.size(), 1u) << "the tap on the octopus fired the cannon";
    EXPECT_EQ(shells[0]->Layer(), 14);
    sky::Ref<sky::GameObject> shell(shells[0]);
    ASSERT_TRUE(RunUntil([&] { return oc->state == 2; }, 1.0)) << "the shell never hit";
    const double hitAt = Now();
    EXPECT_TRUE(Playing("hit"));
    EXPECT_EQ(Cries(), 1);
    EXPECT_EQ(Anim(octopus), "wutou");
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->Layer(), 15) << "a shell that hit goes to the bounced layer";
    Frames(2);
    EXPECT_LT(std::fabs(shell->GetComponent<sky::Rigidbody2D>()->Velocity().x), 4.0f) << "bounced back to a stop";

    // A second hit within the first half second of hurt is only a knock.
    Throw();
    ASSERT_TRUE(RunUntil([&] { return engine.FindGameObjectsWithTag("Ammo").size() == 2 && Now() - hitAt > 0.2; }, 0.4));
    Seconds(0.15);
    EXPECT_EQ(oc->state, 2);
    EXPECT_EQ(Anim(octopus), "wutou");
    EXPECT_FALSE(oc->jishu);
    EXPECT_EQ(Cries(), 1);

    // After it, a hit makes it cry again ("wutou2"); further hits are only knocks.
    Seconds(2.0 - (Now() - hitAt) + 0.1); // the cannon has reloaded
    EXPECT_TRUE(oc->jishu);
    Tap();
    ASSERT_TRUE(RunUntil([&] { return oc->state == 3; }, 1.0));
    EXPECT_EQ(Anim(octopus), "wutou2");
    EXPECT_EQ(Cries(), 2);
    Throw();
    Seconds(0.5);
    EXPECT_EQ(oc->state, 3);
    EXPECT_EQ(Cries(), 2);

    // 8.5 s after the first hit it is itself again, and the next hit hurts it afresh.
    ASSERT_TRUE(RunUntil([&] { return oc->state == 1; }, 8.5 - (Now() - hitAt) + 0.1));
    EXPECT_NEAR(Now() - hitAt, 8.5, 0.1);
    EXPECT_EQ(Anim(octopus), "wanneng2");
    EXPECT_TRUE(oc->isReset);
}

TEST_F(Octopus, OutOfViewTheCannonIsOffAndTheSteeringGivenBack) {
    heli->isNotRotation = true;
    heli->canOperation = false;
    octopus->GetTransform().SetPosition(HeliPos() + Vec3(200, 0, 0));
    Frames(3);
    EXPECT_FALSE(heli->canShoot);
    EXPECT_FALSE(heli->isNotRotation);
    EXPECT_TRUE(heli->canOperation);
    EXPECT_EQ(oc->state, 0);
    EXPECT_FALSE(oc->canIn);
    // A tap where it was fires nothing now.
    Tap();
    EXPECT_TRUE(engine.FindGameObjectsWithTag("Ammo").empty());
}

// ---- dolphin -------------------------------------------------------------------------------------

class Dolphin : public SeaWorld {
protected:
    /// A dolphin group whose zone lies over the helicopter; the dolphin 10 units to its left at
    /// local height `depth`.
    void Make(float depth) {
        Fly();
        Hold();
        group = Place("sea-dolphin", HeliPos() - Vec3(10, 3.5f, 0));
        dolphin = group->Find("dolphin");
        dolphin->GetTransform().SetLocalPosition(Vec3(0, depth, 0));
        control = Of<dolphinControl>(dolphin);
        zone = Of<dolphinTrigger>(group->Find("trigger"));
        arc = Of<ParabolaF>(dolphin);
        ASSERT_TRUE(control && zone && arc);
    }
    sky::GameObject *group = nullptr, *dolphin = nullptr;
    dolphinControl* control = nullptr;
    dolphinTrigger* zone = nullptr;
    ParabolaF* arc = nullptr;
};

TEST_F(Dolphin, JumpsWhenTheHelicopterComesNearSplashesAndSwimsOn) {
    Make(-1);
    ASSERT_TRUE(RunUntil([&] { return control->isJump; }, 0.2));
    const double jumpAt = Now();
    EXPECT_TRUE(arc->Enabled());
    EXPECT_FALSE(zone->CanJump);
    EXPECT_EQ(Anim(dolphin), "animation2");
    EXPECT_FLOAT_EQ(dolphin->GetComponent<sky::SkeletonAnimation>()->timeScale, 0.4f);
    EXPECT_TRUE(Playing("dolphin jump"));
    EXPECT_NEAR(dolphin->GetTransform().LocalEulerAngles().y, 0.0f, 0.01f) << "faces the helicopter, to its right";

    float highest = -10;
    bool splashed = false;
    ASSERT_TRUE(RunUntil([&] {
        highest = std::max(highest, dolphin->GetTransform().LocalPosition().y);
        return !control->isJump;
    }, 3.0));
    EXPECT_NEAR(Now() - jumpAt, dolphinControl::kJumpSeconds, 0.06);
    EXPECT_FALSE(arc->Enabled());
    EXPECT_EQ(arc->time, 0.0f);
    EXPECT_GT(highest, 1.3f);
    // Back in the water: it sinks at 2 a second, splashes below -0.3, then swims again.
    RunUntil([&] { return splashed = Playing("dolphin_into"); }, 0.6);
    EXPECT_TRUE(splashed);
    Seconds(0.15);
    EXPECT_EQ(Anim(dolphin), "animation");
    EXPECT_FLOAT_EQ(dolphin->GetComponent<sky::SkeletonAnimation>()->timeScale, 1.0f);
    // The zone re-arms jumpCD (4 s) after the jump.
    Seconds(4.0 - (Now() - jumpAt) - 0.15);
    EXPECT_FALSE(zone->CanJump);
    Seconds(0.3);
    EXPECT_TRUE(zone->CanJump);
    // It swims towards a point up to 20 to the right of where it started.
    Seconds(2);
    EXPECT_GE(control->endPos.x, control->startPos.x);
    EXPECT_LE(control->endPos.x, control->startPos.x + 20);
    EXPECT_EQ(control->endPos.y, control->startPos.y);
}

TEST_F(Dolphin, TooDeepItDoesNotJump) {
    Make(-3.5f);
    Seconds(1);
    EXPECT_FALSE(control->isJump);
    EXPECT_FALSE(arc->Enabled());
    EXPECT_TRUE(zone->CanJump);
    EXPECT_FALSE(Playing("dolphin jump"));
}

TEST_F(Dolphin, WithinTheCooldownASecondVisitDoesNothing) {
    Make(-1);
    ASSERT_TRUE(RunUntil([&] { return control->isJump; }, 0.2));
    // The helicopter leaves the zone and comes back while the dolphin is back at the surface.
    const Vec3 home = group->GetTransform().Position();
    RunUntil([&] { return !control->isJump; }, 3);
    group->GetTransform().SetPosition(home + Vec3(60, 0, 0));
    Seconds(0.3);
    group->GetTransform().SetPosition(home);
    dolphin->GetTransform().SetLocalPosition(Vec3(dolphin->GetTransform().LocalPosition().x, -1, 0));
    Seconds(0.3);
    EXPECT_FALSE(control->isJump);
}

// ---- fish ----------------------------------------------------------------------------------------

class Fish : public SeaWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(Fish, SeenItJumpsOnceAndSettlesBackToSwimming) {
    const bool canJump = GetParam();
    Fly();
    Hold();
    sky::GameObject* fish = Place("sea-fish", HeliPos() + Vec3(3, -3, 0));
    auto* fs = Of<fishScript>(fish);
    fs->canJump = canJump;
    Frames(2);
    const float startY = fs->startPos.y;
    EXPECT_EQ(Anim(fish), "you");
    float highest = -100;
    bool sawJump = false;
    RunUntil([&] {
        highest = std::max(highest, fish->GetTransform().Position().y);
        sawJump = sawJump || Anim(fish) == "tiao";
        return false;
    }, 4.0);
    if (!canJump) {
        EXPECT_FALSE(sawJump);
        EXPECT_LT(highest, startY + fs->dyDistance + 0.05f) << "it only bobs";
        return;
    }
    EXPECT_TRUE(sawJump);
    EXPECT_GT(highest, startY + 0.8f) << "an impulse of 5 x its mass up";
    // Back under its start height it slows, straightens and swims again.
    ASSERT_TRUE(RunUntil([&] { return Anim(fish) == "you"; }, 8.0));
    auto* rb = fish->GetComponent<sky::Rigidbody2D>();
    EXPECT_NEAR(rb->Rotation(), 0.0f, 0.31f);
    EXPECT_EQ(rb->GravityScale(), 0.0f);
    EXPECT_FALSE(fs->isJump);
    // Its jump was set 0 to 2 s after it was seen; it can be set again 5 s after that.
    EXPECT_TRUE(fs->isin || Now() < 7.5);
}

INSTANTIATE_TEST_SUITE_P(CanJump, Fish, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Jumps" : "OnlySwims"; });

// ---- crocodile -----------------------------------------------------------------------------------

TEST_F(SeaWorld, CrocodileGrowlsEvery2To2AndAHalfSecondsOnlyWithTheHelicopterNear) {
    Fly();
    Hold();
    sky::GameObject* croc = Place("sea-crocodile", HeliPos() + Vec3(6, -4, 0));
    auto* ec = Of<eyuControlScript>(croc);
    ec->crocodileList = {"growl probe"};
    std::vector<double> growls;
    int seen = 0;
    const double placed = Now();
    const float waterAt = croc->Child(0)->GetTransform().LocalPosition().y;
    RunUntil([&] {
        int n = MissingClipPlays("growl probe");
        if (n > seen) growls.push_back(Now());
        seen = n;
        return false;
    }, 9.0);
    ASSERT_GE(growls.size(), 3u);
    EXPECT_LT(growls[0] - placed, 1.1) << "the first growl comes with the open jaws, 0.2 to 1 s in";
    for (std::size_t i = 1; i < growls.size(); ++i) {
        EXPECT_GE(growls[i] - growls[i - 1], 2.2 - 0.02);
        EXPECT_LE(growls[i] - growls[i - 1], 2.5 + 0.04);
    }
    EXPECT_EQ(Anim(croc), "zhangzui");
    // The water in front creeps up towards its guarding height (a twelfth of the way every 0.4 s).
    const float water = croc->Child(0)->GetTransform().LocalPosition().y;
    EXPECT_LT(std::fabs(water - eyuControlScript::kWaterGuard), 0.2f * std::fabs(waterAt - eyuControlScript::kWaterGuard));
    EXPECT_LE(water, eyuControlScript::kWaterGuard);
    // Far from the helicopter it is quiet.
    croc->GetTransform().SetPosition(HeliPos() + Vec3(30, 0, 0));
    Seconds(0.1);
    const int before = MissingClipPlays("growl probe");
    Seconds(5);
    EXPECT_EQ(MissingClipPlays("growl probe"), before);
}

// ---- pufferfish ----------------------------------------------------------------------------------

TEST_F(SeaWorld, PufferfishChangesAtRandomIntervalsWithinItsRange) {
    Fly();
    sky::GameObject* puffer = Place("sea-pufferfish", HeliPos() + Vec3(4, -3, 0));
    Of<hetunControl>(puffer)->changeTime = sky::Vec2(0.5f, 1.0f);
    auto* animator = puffer->GetComponent<sky::Animator>();
    std::string state = animator->CurrentStateName();
    std::vector<double> changes;
    std::vector<std::string> states{state};
    RunUntil([&] {
        const std::string& now = animator->CurrentStateName();
        if (now != state) {
            changes.push_back(Now());
            states.push_back(state = now);
        }
        return false;
    }, 10.0);
    ASSERT_GE(changes.size(), 9u);
    for (std::size_t i = 1; i < changes.size(); ++i) {
        EXPECT_GE(changes[i] - changes[i - 1], 0.5 - 0.02);
        EXPECT_LE(changes[i] - changes[i - 1], 1.0 + 0.04);
    }
    for (std::size_t i = 1; i < states.size(); ++i) EXPECT_NE(states[i], states[i - 1]);
    EXPECT_EQ(states[0], "thin");
    EXPECT_EQ(states[1], "puffed");
}

// ---- sea birds -----------------------------------------------------------------------------------

TEST_F(SeaWorld, SeaBirdsTakeOffOnceAndFlyAway) {
    Fly();
    Hold();
    sky::GameObject* flock = Place("sea-seabirds", HeliPos() - Vec3(0, 1.5f, 0));
    auto* sb = Of<seaBridScript>(flock);
    ASSERT_EQ(sb->seabridList.size(), 3u);
    Frames(3);
    EXPECT_FALSE(sb->isIn);
    EXPECT_TRUE(Playing("bird_scare"));
    Seconds(1.35);
    for (auto& b : sb->seabridList) {
        std::string a = Anim(b.Get());
        EXPECT_TRUE(a == "qifei" || a == "fei") << a;
    }
    // Each flight ends 2.3 s after its take-off (0.1 to 1 s in): just before, every bird is near its
    // goal; then it is gone.
    std::vector<Vec3> last(3);
    RunUntil([&] {
        bool allGone = true;
        for (std::size_t i = 0; i < 3; ++i) {
            sky::GameObject* b = sb->seabridList[i].Get();
            if (b->ActiveSelf()) {
                last[i] = b->GetTransform().LocalPosition();
                allGone = false;
            }
        }
        return allGone;
    }, 2.5);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(sb->seabridList[i]->ActiveSelf());
        EXPECT_NEAR(last[i].x, seaBridScript::kFlyX, 0.8f);
        EXPECT_NEAR(last[i].y, seaBridScript::kFlyY, 0.8f);
    }
    // Once scared they do not come back for a second visit.
    Audio()->Stop("bird_scare");
    flock->GetTransform().SetPosition(HeliPos() + Vec3(50, 0, 0));
    Frames(3);
    flock->GetTransform().SetPosition(HeliPos() - Vec3(0, 1.5f, 0));
    Frames(3);
    EXPECT_FALSE(Playing("bird_scare"));
}

} // namespace

namespace {

// ---- the content ---------------------------------------------------------------------------------

// Every animation a creature plays is in its skeleton (an unknown name would only warn and leave
// the creature frozen in its last pose), and the pufferfish's animator flips on "change".
TEST_F(SeaWorld, EverySkeletonHasTheAnimationsItsCreaturePlays) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
        {"dolphin", {"animation", "animation2"}},
        {"fish", {"you", "tiao"}},
        {"whale", {"daiji", "animation3", "animation2"}},
        {"octopus", {"wanneng2", "wutou", "wutou2"}},
        {"crocodile", {"huxi2", "zhangzui", "huxizhayan", "xiaqian"}},
        {"seabird", {"qifei", "fei"}},
    };
    for (auto& [animal, names] : table) {
        sky::GameObject* go = engine.CreateGameObject(animal);
        auto* sk = go->AddComponent<sky::SkeletonAnimation>();
        sk->skeletonDataAsset.path = "Animations/sea/" + animal;
        for (auto& n : names) EXPECT_TRUE(sk->HasAnimation(n)) << animal << ": " << n;
    }
    sky::GameObject* puffer = engine.Instantiate("sea-pufferfish", Vec3(0, 0, 0), sky::Quat(1, 0, 0, 0));
    auto* animator = puffer->GetComponent<sky::Animator>();
    Frames(2);
    EXPECT_EQ(animator->CurrentStateName(), "thin");
    animator->SetTrigger("change");
    Frames(2);
    EXPECT_EQ(animator->CurrentStateName(), "puffed");
    EXPECT_EQ(Anim(puffer), "puffed");
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), 0u);
}

} // namespace

namespace {

TEST_F(Dolphin, WithoutItsDolphinTheZoneIgnoresTheHelicopter) {
    for (bool componentGone : {false, true}) {
        Make(-1);
        if (componentGone) engine.DestroyImmediate(control);
        else zone->dolphin.Reset();
        Seconds(0.5);
        EXPECT_FALSE(arc->Enabled()) << componentGone;
        EXPECT_TRUE(zone->CanJump) << componentGone;
        EXPECT_FALSE(Playing("dolphin jump")) << componentGone;
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
    }
}

// The sandbox scene, with no helicopter: everything swims, puffs and idles without a complaint.
TEST_F(SeaWorld, TheSandboxSceneRunsWithoutAHelicopter) {
    ASSERT_TRUE(engine.LoadSceneNow("sandbox/sea"));
    Seconds(6);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), 0u);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
    auto* octopus = engine.Find("Octopus")->GetComponent<octopusShootControl>();
    EXPECT_EQ(octopus->state, 0) << "seen, but with no helicopter it does nothing";
    EXPECT_NE(Anim(engine.Find("Crocodile")), "huxi2") << "the jaws opened";
}

} // namespace
