// The land creatures in a small level with the real ladder1 helicopter: the skeletal bear's
// ferocious and calm changes with its roar, its hurt sequence under real cannon shots, the animator
// bear's hit and recovery, the cannon zone, the swallower that spits a shot back big enough to hit
// a bear, the bird's take-off, the monster's pop-out, the plant's sprouting, and a real dinosaur's
// rescue calming its bear and growing its plant.
#include "land_world.hpp"

#include "../../dinosaur/dinosaur_world.hpp"
#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/props/land/bearControl.hpp"
#include "game/props/land/bearShootControl.hpp"
#include "game/props/land/bridScript.hpp"
#include "game/props/land/createAmmoScript.hpp"
#include "game/props/land/fayaScript.hpp"
#include "game/props/land/spriteScript.hpp"

#include <cmath>
#include <set>

using namespace land_test;
using sky::Json;
using sky::Vec3;

namespace {

// The z angle in (-180, 180].
float ZAngle(sky::GameObject* go) {
    // An angle of 270 comes back as -90, while exactly 180 stays 180.
    float a = sky::EulerFromQuat(go->GetTransform().Rotation()).z;
    return a > 180 ? a - 360 : a;
}

// Without a source the result is -1, not 0, so a wait for silence with == 0.0f cannot be met by a
// bear that has no source yet.
float RoarVolume(bearShootControl* b) { return b->myAs ? b->myAs->Volume() : -1.0f; }

// --- Skeletal bear -------------------------------------------------------------------------------

TEST_F(LandWorld, SkeletalBearTurnsFerociousAndRoarsOnlyWithTheHelicopterToItsRight) {
    // The bear's state is 2 when ferocious and 1 when calm. Both changes run in two steps: the
    // state and a transition animation come first, then isPlay flips together with the lasting
    // animation, and the volume fades from there.
    Fly();
    EXPECT_FALSE(heli->canShoot);
    sky::GameObject* go = Place("land/bearshoot", HeliPos() + Vec3(-5, -3, 0), "Bear");
    auto* bear = go->GetComponent<bearShootControl>();
    ASSERT_TRUE(RunUntil([&] { return bear->state == 2; }, 0.5)) << "the helicopter is to its right";
    // The clock starts when the state changes, so the 1.167 s below measures the transition
    // animation and not the time the bear took to notice the helicopter.
    const double t0 = Now();
    EXPECT_TRUE(bear->canIn);
    EXPECT_TRUE(heli->canShoot) << "a bear on screen turns the cannon on";
    // The names are compared letter by letter, so this spelling has to stay as it is.
    EXPECT_EQ(Anim(go), "aniamtion");
    ASSERT_NE(bear->myAs, nullptr);
    // Silent through the whole change.
    ASSERT_TRUE(RunUntil([&] { return bear->isPlay; }, 1.4));
    EXPECT_NEAR(Now() - t0, 1.167, 0.05);
    EXPECT_TRUE(bear->isSee);
    EXPECT_LT(RoarVolume(bear), 0.1f);
    EXPECT_EQ(Anim(go), "animation3");
    EXPECT_TRUE(bear->myAs->IsPlaying());
    Seconds(0.5);
    const float half = RoarVolume(bear);
    EXPECT_GT(half, 0.2f) << "fading in, not jumping";
    EXPECT_LT(half, 0.95f);
    // The exact comparison requires the fade to end on full volume and not merely come close to
    // it.
    ASSERT_TRUE(RunUntil([&] { return RoarVolume(bear) == 1.0f; }, 2));

    // The helicopter passes over to its left: it calms and the roar fades out.
    Teleport(HeliPos() + Vec3(-8, 0, 0));
    // The bear was 5 to the left of the helicopter, so a move of -8 puts the helicopter 3 to the
    // bear's left. It is still in view, which is why the state is 1 here and not 0.
    ASSERT_TRUE(RunUntil([&] { return bear->state == 1; }, 0.2));
    EXPECT_EQ(Anim(go), "xiongbianzhengchang");
    ASSERT_TRUE(RunUntil([&] { return !bear->isPlay; }, 0.3));
    EXPECT_EQ(Anim(go), "huxi");
    Seconds(0.4);
    EXPECT_GT(RoarVolume(bear), 0.1f) << "fading out, not cut";
    EXPECT_TRUE(RunUntil([&] { return RoarVolume(bear) == 0.0f; }, 2));
}

TEST_F(LandWorld, SkeletalBearOffScreenReleasesTheCannonAndFadesItsRoar) {
    Fly();
    sky::GameObject* go = Place("land/bearshoot", HeliPos() + Vec3(-5, -3, 0), "Bear");
    auto* bear = go->GetComponent<bearShootControl>();
    // Waiting for more than half volume makes sure there is a roar left to fade when the bear goes
    // out of view.
    ASSERT_TRUE(RunUntil([&] { return RoarVolume(bear) > 0.5f; }, 3));
    // Both flags are set to the opposite of what the release leaves behind, so the checks below
    // show that leaving the screen really writes them.
    heli->isNotRotation = true;
    heli->canOperation = false;
    // Far away to the right: the bear leaves the screen with the helicopter still right of it.
    Teleport(HeliPos() + Vec3(60, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return !bear->canIn; }, 0.5));
    EXPECT_FALSE(heli->canShoot);
    EXPECT_FALSE(heli->isNotRotation);
    EXPECT_TRUE(heli->canOperation);
    EXPECT_EQ(bear->state, 0);
    EXPECT_FALSE(bear->isSee);
    EXPECT_FALSE(bear->isPlay);
    EXPECT_TRUE(RunUntil([&] { return RoarVolume(bear) == 0.0f; }, 3)) << "fades out on the level";
    // The helicopter is still to the right, which would make a watching bear ferocious well within
    // this time. State 0 means it is not watching at all, unlike the calm state 1.
    Seconds(2);
    EXPECT_EQ(bear->state, 0) << "it stops watching out of view";
}

// A shot flying at the bear from its left.
sky::GameObject* Shoot(sky::Engine& engine, helicopterMove* heli, const Vec3& from, float speed) {
    // The helicopter's own ammo template is used when it has one, otherwise "Cube". The result is
    // null when the template cannot be instantiated.
    const std::string templ = heli->helicopterAmmo.Empty() ? "Cube" : heli->helicopterAmmo.name;
    sky::GameObject* shot = engine.Instantiate(templ, from, sky::Quat(1, 0, 0, 0));
    if (!shot) return nullptr;
    shot->SetTag("Ammo");
    // Shots start on layer 14, and the tests take a change to 15 as the sign that a shot has hit.
    shot->SetLayer(14);
    if (auto* rb = shot->GetComponent<sky::Rigidbody2D>()) {
        // Without gravity the shot keeps its height and flies straight along x. A speed of 0
        // leaves it hanging where it was placed, which the swallower test uses.
        rb->SetGravityScale(0);
        rb->SetVelocity({speed, 0});
    }
    return shot;
}

TEST_F(LandWorld, SkeletalBearIsHurtByAnArmedHitOnlyAndWatchesAgainAfterTenSeconds) {
    Fly();
    // Right of the helicopter, so it sits calm ("huxi") before the shot.
    sky::GameObject* go = Place("land/bearshoot", HeliPos() + Vec3(5, -3, 0), "Bear");
    auto* bear = go->GetComponent<bearShootControl>();
    ASSERT_TRUE(RunUntil([&] { return bear->state == 1; }, 1));
    Seconds(0.3); // past the calm change, which would otherwise end in "huxi" over the hurt pose
    // Starting 3 to the left at 12 units per second, the shot needs about a quarter of a second,
    // well inside the one second allowed below.
    sky::GameObject* shot = Shoot(engine, heli, go->GetTransform().Position() + Vec3(-3, 1.5f, 0), 12);
    ASSERT_NE(shot, nullptr);
    sky::Ref<sky::GameObject> first = shot;
    // isReset is true while the bear is armed, and the hit clears it. It stays false until the
    // whole sequence is over, so it marks the start here and the end further down.
    ASSERT_TRUE(RunUntil([&] { return !bear->isReset; }, 1)) << "the shot never hit";
    const double hit = Now();
    EXPECT_EQ(Anim(go), "huxi2");
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("hit"));
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("bear_fight"));
    EXPECT_EQ(first->Layer(), 15);

    // A second hit while hurt: bounced, heard, but the sequence does not start over.
    Seconds(3);
    // The sound may still be running from the first hit. Stopping it means that hearing it again
    // can only be due to the second one.
    App::MgrAudio()->Stop("bear_fight");
    sky::Ref<sky::GameObject> second = Shoot(engine, heli, go->GetTransform().Position() + Vec3(-3, 1.5f, 0), 12);
    // A Ref turns false once its object is destroyed, so it is tested before the layer is read.
    ASSERT_TRUE(RunUntil([&] { return second && second->Layer() == 15; }, 1));
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("bear_fight"));
    EXPECT_EQ(Anim(go), "huxi2");

    // The result is ignored because this just passes time. More than 3 s are already gone, so the
    // limit of 6 is enough to reach 7.9, right before the change is due.
    RunUntil([&] { return Now() - hit >= 7.9; }, 6);
    EXPECT_EQ(Anim(go), "huxi2");
    ASSERT_TRUE(RunUntil([&] { return Anim(go) == "huxi"; }, 0.5));
    EXPECT_NEAR(Now() - hit, 8.167, 0.1) << "calmed 8 s after the first hit, not the second";
    // The bear looks calm again about two seconds before it can be hurt again: the animation
    // returns at 8.167 s, the arming at 10 s.
    EXPECT_FALSE(bear->isReset);
    ASSERT_TRUE(RunUntil([&] { return bear->isReset; }, 2.5));
    EXPECT_NEAR(Now() - hit, 10, 0.1);
    // Watching again: the helicopter to its right makes it ferocious.
    Teleport(go->GetTransform().Position() + Vec3(4, 3, 0));
    EXPECT_TRUE(RunUntil([&] { return bear->state == 2; }, 0.3));
}

// --- Animator bear -------------------------------------------------------------------------------

TEST_F(LandWorld, AnimatorBearTakesOneHitPerBreathAndGetsOverIt) {
    // This bear is driven by an Animator, so the test follows state names and the isNormal
    // parameter. It arms itself some time after "yanshi" begins, a hit clears both isReset and
    // isNormal, and the end of "huxi2" brings it back to "yanshi".
    Fly();
    sky::GameObject* go = Place("land/bear", HeliPos() + Vec3(5, -3, 0), "Bear");
    auto* bear = go->GetComponent<bearControl>();
    auto* an = go->GetComponent<sky::Animator>();
    ASSERT_NE(an, nullptr);
    ASSERT_TRUE(RunUntil([&] { return heli->canShoot; }, 0.5)) << "on screen: the cannon is on";
    ASSERT_TRUE(RunUntil([&] { return an->CurrentStateName() == "yanshi"; }, 0.5));
    EXPECT_FALSE(bear->isReset) << "armed only after resetTime";
    ASSERT_TRUE(RunUntil([&] { return bear->isReset; }, 0.6));

    sky::Ref<sky::GameObject> shot = Shoot(engine, heli, go->GetTransform().Position() + Vec3(-3, 1.5f, 0), 12);
    ASSERT_TRUE(RunUntil([&] { return !bear->isReset; }, 1)) << "the shot never hit";
    EXPECT_EQ(shot->Layer(), 15);
    EXPECT_FALSE(an->GetBool("isNormal"));
    Seconds(0.3);
    EXPECT_EQ(an->CurrentStateTag(), "beAttack");
    // stateInfo holds the name of the current state, not its tag, and has to follow the animator
    // through the change.
    EXPECT_EQ(bear->stateInfo, an->CurrentStateName());
    // Hurt: a second shot bounces and changes nothing.
    ASSERT_TRUE(RunUntil([&] { return an->CurrentStateName() == "huxi2"; }, 1.5));
    sky::Ref<sky::GameObject> again = Shoot(engine, heli, go->GetTransform().Position() + Vec3(-3, 1.5f, 0), 12);
    ASSERT_TRUE(RunUntil([&] { return again && again->Layer() == 15; }, 1));
    EXPECT_EQ(an->CurrentStateName(), "huxi2");
    // The end of the breath lets it out of "huxi2", back to waving.
    EXPECT_TRUE(RunUntil([&] { return an->CurrentStateName() == "yanshi"; }, 5.5));
    EXPECT_TRUE(an->GetBool("isNormal"));
    EXPECT_TRUE(RunUntil([&] { return bear->isReset; }, 1)) << "armed again in the next breath";

    // Off screen: the cannon is released and it goes back to breathing.
    Teleport(HeliPos() + Vec3(60, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return !heli->canShoot; }, 0.5));
    EXPECT_TRUE(RunUntil([&] { return an->CurrentStateName() == "huxi"; }, 0.5));
}

TEST_F(LandWorld, CannonZoneTurnsTheCannonOnInsideAndHandsTheHelicopterBackOutside) {
    Fly();
    const Vec3 start = HeliPos();
    Place("land/bearshootarea", start + Vec3(40, 0, 0), "Zone");
    // A few frames pass with the helicopter 40 away, so a zone that switched the cannon on
    // regardless of distance would be caught here.
    Frames(3);
    EXPECT_FALSE(heli->canShoot);
    Teleport(start + Vec3(40, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return heli->canShoot; }, 0.3));
    // The flags are put into the state a zone must undo. Without this the two checks at the end
    // could pass although nothing was handed back.
    heli->isNotRotation = true;
    heli->canOperation = false;
    Teleport(start);
    ASSERT_TRUE(RunUntil([&] { return !heli->canShoot; }, 0.3));
    EXPECT_FALSE(heli->isNotRotation);
    EXPECT_TRUE(heli->canOperation);
}

// --- Swallower -----------------------------------------------------------------------------------

TEST_F(LandWorld, SwallowerSpitsTheShotBackTripledAndTheSpatShotHitsABear) {
    // Counted from the swallow, the shot comes out at 2.2 s, the mouth is ready again at 3.0 s and
    // the big shot is gone at 7.2 s. The bear by the exit proves that the spat shot counts as a
    // real hit.
    Fly();
    const Vec3 at = HeliPos() + Vec3(-9, -3, 0);
    sky::GameObject* sw = Place("land/swallower", at, "Swallower");
    auto* mouth = sw->GetComponentInChildren<createAmmoScript>();
    ASSERT_NE(mouth, nullptr);
    sky::GameObject* exit = mouth->exitObject.Get();
    ASSERT_NE(exit, nullptr);
    // A bear just past the exit, in the spat shot's way.
    sky::GameObject* bearGo = Place("land/bearshoot", exit->GetTransform().Position() + Vec3(3, -1.3f, 0), "Bear");
    auto* bear = bearGo->GetComponent<bearShootControl>();
    Frames(3);
    // The cannon is switched on by hand so that finding it off after the swallow is a change made
    // on the way.
    heli->canShoot = true;
    const Vec3 mouthAt = mouth->GetTransform().Position();
    // Shoot can only give a sideways speed, so the shot is created at rest 3 above the mouth and
    // sent down afterwards. Its scale is read in between, as the reference for the tripled size.
    sky::Ref<sky::GameObject> shot = Shoot(engine, heli, mouthAt + Vec3(0, 3, 0), 0);
    ASSERT_TRUE(shot);
    const Vec3 shotScale = shot->GetTransform().LocalScale();
    shot->GetComponent<sky::Rigidbody2D>()->SetVelocity({0, -10});
    ASSERT_TRUE(RunUntil([&] { return !mouth->isIn; }, 1)) << "never swallowed";
    const double t0 = Now();
    // The swallowed shot is switched off, not destroyed, so it still exists while the mouth chews.
    EXPECT_FALSE(shot->ActiveSelf()) << "swallowed whole";
    EXPECT_FALSE(heli->canShoot);
    EXPECT_EQ(Anim(sw), "animation");
    // A shot arriving while it chews is left alone.
    sky::Ref<sky::GameObject> other = Shoot(engine, heli, mouthAt, 0);
    Frames(3);
    EXPECT_TRUE(other->ActiveSelf());
    // The extra shot must go before spat() is used: it is active and tagged "Ammo", so the search
    // would take it for the one spat out.
    engine.Destroy(other.Get());

    auto spat = [&]() -> sky::GameObject* {
        // Any active body tagged "Ammo" other than the first shot counts as the spat one, since
        // the test has no other handle on it.
        for (sky::Rigidbody2D* rb : engine.FindObjectsOfType<sky::Rigidbody2D>()) {
            sky::GameObject* g = rb->GetGameObject();
            if (g->Tag() == "Ammo" && g != shot.Get() && g->ActiveInHierarchy()) return g;
        }
        return nullptr;
    };
    // Stopping at 2.15 s and finding nothing, then allowing 0.2 s more, pins the moment from both
    // sides.
    RunUntil([&] { return Now() - t0 >= 2.15; }, 3);
    EXPECT_EQ(spat(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return spat() != nullptr; }, 0.2));
    EXPECT_NEAR(Now() - t0, 2.2, 0.05);
    sky::Ref<sky::GameObject> big = spat();
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("shoot"));
    EXPECT_EQ(big->Layer(), 14);
    EXPECT_NEAR(big->GetTransform().LocalScale().x, shotScale.x * 3, 1e-4);
    // Flying out of the mouth to the right, into the bear.
    ASSERT_TRUE(RunUntil([&] { return !bear->isReset; }, 1)) << "the spat shot never hit the bear";
    EXPECT_EQ(big->Layer(), 15);
    ASSERT_TRUE(RunUntil([&] { return mouth->isIn; }, 1.0));
    EXPECT_NEAR(Now() - t0, 3.0, 0.05);
    EXPECT_TRUE(heli->canShoot);
    EXPECT_EQ(Anim(sw), "");
    // big turns false when the object is destroyed. The spit at 2.2 s plus 5 s of life gives 7.2
    // s.
    RunUntil([&] { return !big; }, 5);
    EXPECT_NEAR(Now() - t0, 7.2, 0.1) << "gone 5 s after it was spat";
}

// --- Bird ----------------------------------------------------------------------------------------

TEST_F(LandWorld, BirdPecksThenFliesOffUpAndLeftAndFallsSilentHighUp) {
    Fly();
    sky::GameObject* go = Place("land/bird", HeliPos() + Vec3(4, -3, 0), "Bird");
    auto* bird = go->GetComponent<bridScript>();
    const Vec3 start = go->GetTransform().Position();
    ASSERT_TRUE(RunUntil([&] { return bird->isIn; }, 0.2));
    const double t0 = Now();
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("bird pip"));
    ASSERT_TRUE(RunUntil([&] { return Anim(go) == "poke"; }, 1));
    const double poke = Now() - t0;
    // The wait before the peck varies between 0.5 and 0.8 s, so a range is checked, with 0.03 s of
    // slack for the frame step.
    EXPECT_GE(poke, 0.5 - 0.03);
    EXPECT_LE(poke, 0.8 + 0.03);
    ASSERT_TRUE(RunUntil([&] { return Anim(go) == "fei"; }, 1.1));
    EXPECT_NEAR(Now() - t0 - poke, 1.0, 0.05);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("bird fly"));
    const double flying = Now();
    Seconds(4);
    const Vec3 p4 = go->GetTransform().Position();
    // The whole flight takes 16 s and goes at least 30 to the left. After 4 s, a quarter of it, at
    // least 30 * 0.25 = 7.5 must be covered, less 0.5 of tolerance.
    EXPECT_LT(p4.x, start.x - 30 * 0.25 + 0.5);
    EXPECT_GE(p4.y, start.y + 15 - 0.1);
    EXPECT_LE(p4.y, start.y + 20 + 0.1);
    ASSERT_TRUE(RunUntil([&] { return go->GetTransform().Position().y > bridScript::kGoneHeight + 0.05f; }, 13));
    Frames(3);
    EXPECT_FALSE(App::MgrAudio()->IsPlaying("bird fly")) << "silent above 42";
    RunUntil([&] { return Now() - flying >= 16.05; }, 13);
    const Vec3 end = go->GetTransform().Position();
    // The final height is a fixed level in the world, independent of the start, while the distance
    // to the left varies between 30 and 50.
    EXPECT_NEAR(end.y, bridScript::kTopHeight, 0.01);
    EXPECT_LE(end.x, start.x - 30 + 0.01);
    EXPECT_GE(end.x, start.x - 50 - 0.01);
}

// --- Monster -------------------------------------------------------------------------------------

TEST_F(LandWorld, MonsterPopsOutShoutsAndHidesWithANewSkin) {
    Fly();
    const Vec3 start = HeliPos();
    // The hole lies 30 to the side, so the monster stays hidden until the helicopter is brought to
    // it.
    const Vec3 hole = start + Vec3(30, -4, 0);
    sky::GameObject* go = Place("land/monster", hole, "Monster");
    auto* m = go->GetComponent<spriteScript>();
    m->isOffset = true;
    m->Offset = Vec3(0, 1.5f, 0);
    Frames(2);
    std::set<std::string> skins;
    bool sawUpright = false, sawUpsideDown = false;
    // Pose and skin vary from pop to pop, so the loop repeats until both poses and two skins have
    // turned up. After 12 pops it gives up, and the checks behind the loop then fail.
    for (int pop = 0; pop < 12 && !(sawUpright && sawUpsideDown && skins.size() >= 2); ++pop) {
        SCOPED_TRACE(pop);
        Teleport(hole + Vec3(0, 2, 0));
        ASSERT_TRUE(RunUntil([&] { return !m->isIn; }, 0.3));
        const double t0 = Now();
        EXPECT_EQ(Anim(go), "maochu");
        const float angle = ZAngle(go);
        const Vec3 out = go->GetTransform().Position();
        // Upside down may read as 180 or -180, so the sign is dropped first: -179.5 gives a
        // distance of 0.5 and counts.
        if (std::fabs(std::fabs(angle) - 180) < 1) {
            sawUpsideDown = true;
            EXPECT_NEAR(out.y, hole.y + 1.5f, 1e-4) << "shifted when upside down";
        } else {
            sawUpright = true;
            EXPECT_NEAR(angle, 0, 1e-3);
            EXPECT_NEAR(out.y, hole.y, 1e-4);
        }
        // The helicopter leaves at once, so that the monster does not pop out again as soon as it
        // is back in and the next round starts from a hidden one.
        Teleport(start);
        ASSERT_TRUE(RunUntil([&] { return Anim(go) == "daiji"; }, 1)) << "queued after popping out";
        ASSERT_TRUE(RunUntil([&] { return m->isBreak; }, 4.1));
        EXPECT_NEAR(Now() - t0, 4, 0.05);
        EXPECT_EQ(Anim(go), "shuohui");
        ASSERT_TRUE(RunUntil([&] { return m->isIn; }, 1.6));
        // Hiding starts at 4 s and takes another 0.5 to 1.5 s before the monster can pop out
        // again.
        EXPECT_GE(Now() - t0, 4.5 - 0.03);
        EXPECT_LE(Now() - t0, 5.5 + 0.03);
        // The shift and the turn must be undone each time. Otherwise the offset would add up, and
        // a second upside-down pop would come out at 3.0 above the hole instead of 1.5.
        EXPECT_NEAR(go->GetTransform().Position().y, hole.y, 1e-4);
        EXPECT_NEAR(ZAngle(go), 0, 1e-3);
        const std::string skin = go->GetComponent<sky::SkeletonAnimation>()->SkinName();
        // Strings compare character by character, so "10" also lies between "1" and "5". The
        // length check rules that out.
        EXPECT_TRUE(skin >= "1" && skin <= "5" && skin.size() == 1) << skin;
        skins.insert(skin);
    }
    EXPECT_TRUE(sawUpright);
    EXPECT_TRUE(sawUpsideDown);
    EXPECT_GE(skins.size(), 2u);
}

// --- Plant ---------------------------------------------------------------------------------------

TEST_F(LandWorld, FreePlantSproutsEachTimeItIsSeenAndATiedOneOnlyWhenToldTo) {
    Fly();
    const Vec3 start = HeliPos();
    sky::GameObject* freeGo = Place("land/plant", start + Vec3(3, -3, 0), "Free");
    sky::GameObject* tiedGo = Place("land/plant", start + Vec3(-3, -3, 0), "Tied");
    auto* tied = tiedGo->GetComponent<fayaScript>();
    // The plant is tied before the first frame runs, because a free one sprouts as soon as it is
    // seen.
    tied->isControl = true;
    ASSERT_TRUE(RunUntil([&] { return Anim(freeGo) == "shengzhang"; }, 0.3)) << "seen: it sprouts";
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("plant"));
    // Both plants are equally far from the helicopter, so the tied one is not held back by being
    // out of view.
    EXPECT_EQ(Anim(tiedGo), "") << "a tied plant waits for its dinosaur";
    EXPECT_TRUE(RunUntil([&] { return Anim(freeGo) == "daiji"; }, 1.2));
    // Out of view it is cut back, and seen again it sprouts again.
    Teleport(start + Vec3(60, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return Anim(freeGo) == ""; }, 0.3));
    Teleport(start);
    EXPECT_TRUE(RunUntil([&] { return Anim(freeGo) == "shengzhang"; }, 0.3));
    EXPECT_EQ(Anim(tiedGo), "");
    tied->isShow = true;
    ASSERT_TRUE(RunUntil([&] { return Anim(tiedGo) == "shengzhang"; }, 0.1));
    // Once grown it stays grown when it leaves the view.
    Teleport(start + Vec3(60, 0, 0));
    // The plant leaves the view while still sprouting. These 1.5 s outlast the growth, so "daiji"
    // shows that it finished unseen and was not cut back like the free one.
    Seconds(1.5);
    EXPECT_EQ(Anim(tiedGo), "daiji");
}

// --- A real dinosaur's rescue --------------------------------------------------------------------

class LandRescue : public dino_test::DinoWorld {
protected:
    // The fixture derives from the dinosaur world and not from LandWorld, so it needs its own copy
    // of this helper and of the screen setup below.
    static std::string Anim(sky::GameObject* go) {
        auto* sk = go ? go->GetComponent<sky::SkeletonAnimation>() : nullptr;
        return sk ? sk->CurrentAnimationName(0) : "(none)";
    }
    LandRescue() {
        RegisterLandPropsComponents();
        engine.Input().SetScreenSize({640, 360});
        engine.AddSystem(std::make_unique<sky::RenderSystem>(gametest::HeadlessSurface()));
    }
};

TEST_F(LandRescue, SavingTheDinosaurCalmsItsBearForGoodAndGrowsItsPlant) {
    dino_test::DinoPlan p;
    // The dinosaur's controller refers to its bear and plants by object name, so these names must
    // match the extra objects added to the level below.
    p.controller["bsc"] = {{"ref", "Bear"}};
    p.controller["fayaControl"] = Json::array({{{"ref", "Plant"}}});
    ASSERT_TRUE(Load("ladder1", {p}, true, [](gametest::LevelPlan& plan) {
        // The bear below the way to the dinosaur and left of it, so the helicopter is on its right.
        plan.extraObjects.push_back({{"name", "Bear"}, {"template", "land/bearshoot"}, {"position", {2, -7, 0}}});
        // The override ties the plant from the moment it is loaded, so its sprouting later has to
        // come from the rescue.
        plan.extraObjects.push_back({{"name", "Plant"}, {"template", "land/plant"}, {"position", {4, -6, 0}},
                                     {"overrides", {{":fayaScript.isControl", true}}}});
    }));
    auto* d = D();
    ASSERT_NE(d, nullptr);
    sky::GameObject* bearGo = engine.Find("Bear");
    sky::GameObject* plantGo = engine.Find("Plant");
    ASSERT_NE(bearGo, nullptr);
    ASSERT_NE(plantGo, nullptr);
    auto* bear = bearGo->GetComponent<bearShootControl>();
    auto* plant = plantGo->GetComponent<fayaScript>();
    // This confirms that the name was resolved to the component on this very bear before the
    // rescue relies on it.
    ASSERT_EQ(d->bsc.Get(), bear);
    ASSERT_TRUE(plant->isControl);
    ASSERT_TRUE(StartRescue());
    ASSERT_TRUE(RunUntilState("saved", 20));
    EXPECT_TRUE(bear->isControl);
    EXPECT_TRUE(plant->isShow);
    EXPECT_TRUE(RunUntil([&] { return Anim(plantGo) == "shengzhang"; }, 0.2));
    // Calm for good: with the helicopter to its right it stays calm, whenever it is seen again.
    FlyTo(bearGo->GetTransform().Position() + Vec3(4, 3, 0));
    // An untouched bear turns ferocious within half a second of having the helicopter to its
    // right, so three seconds in state 1 show that the calm is lasting.
    Seconds(3);
    EXPECT_EQ(bear->state, 1);
    EXPECT_FALSE(bear->isPlay);
}

} // namespace
