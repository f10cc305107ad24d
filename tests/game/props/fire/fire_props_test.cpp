// The fire and water-jet props in a small level with the real ladder1 helicopter: the volcano's
// fan of fireballs and its rest, the fireballs' one hit (only on a helicopter the child is flying),
// the small volcano that puffs only in view and finishes its puff even when switched off, the
// cannon zone turning the cannon and swinging it back, the target that allows shooting on screen,
// the hydrant's lift and hiss, the spray jet's throw and re-arming, and the waterfall's hold,
// jiggle and throw with its splash.
#include "fire_world.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/draw.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/props/fire/fangpaotongInterval.hpp"
#include "game/props/fire/fangpaotongScript.hpp"
#include "game/props/fire/fireBallScript.hpp"
#include "game/props/fire/huoqiuScript.hpp"
#include "game/props/fire/injectionScript.hpp"
#include "game/props/fire/pubuDownScript.hpp"
#include "game/props/fire/pubuScript.hpp"
#include "game/props/fire/smallFireMoutainScirpt.hpp"
#include "game/props/fire/xiangfangshuanScript.hpp"

#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

using namespace fire_test;

namespace {

std::vector<fireBallScript*> Balls(sky::Engine& e) { return e.FindObjectsOfType<fireBallScript>(); }

// --- Volcano and fireballs -----------------------------------------------------------------------

TEST_F(FireWorld, VolcanoErruptsAFanOfFourFireballsAndRestsTenAndAHalfSeconds) {
    Fly();
    const Vec3 start = HeliPos();
    // Its trigger (7.5 over its foot) round the point the helicopter is put at next.
    const Vec3 over = start + Vec3(40, 0, 0);
    sky::GameObject* v = Place("fire/volcano", over - Vec3(0, 7.5f, 0), "Volcano");
    auto* volcano = v->GetComponent<huoqiuScript>();
    sky::GameObject* sparks = volcano->fireLizi.Get();
    ASSERT_NE(sparks, nullptr);
    Frames(2);
    EXPECT_FALSE(sparks->ActiveSelf()) << "hidden until it erupts";
    EXPECT_TRUE(volcano->isIn);
    Teleport(over);
    const double t0 = Now();
    ASSERT_TRUE(RunUntil([&] { return !volcano->isIn; }, 0.2));
    EXPECT_TRUE(sparks->ActiveSelf());
    EXPECT_TRUE(Balls(engine).empty()) << "half a second of rumble first";
    ASSERT_TRUE(RunUntil([&] { return !Balls(engine).empty(); }, 0.6));
    EXPECT_NEAR(Now() - t0, 0.5, 0.05);
    // Keep the helicopter out of the fan, so no ball bursts on it.
    Teleport(over + Vec3(0, 30, 0));
    Frames(1);
    auto balls = Balls(engine);
    ASSERT_EQ(balls.size(), 4u);
    int lowLeft = 0, lowRight = 0, high = 0;
    const sky::Vec3 crater = volcano->shootPosition->GetTransform().Position();
    for (fireBallScript* b : balls) {
        EXPECT_EQ(b->Go().Parent(), volcano->shootPosition.Get());
        EXPECT_EQ(Anim(&b->Go()), "zha3");
        sky::Vec2 vel = b->mrigid->Velocity();
        EXPECT_NEAR(glm::length(vel), 20.0f, 0.8f) << "launched at 20";
        const Vec3 p = b->GetTransform().Position();
        if (std::fabs(vel.x) > std::fabs(vel.y) * 0.95f) {
            (vel.x < 0 ? lowLeft : lowRight)++;
            // 1.2 out at launch, and at most a step of flight since.
            EXPECT_GE(std::fabs(p.x - crater.x), 1.15f) << "the low balls leave from the rim";
            EXPECT_LE(std::fabs(p.x - crater.x), 1.25f + std::fabs(vel.x) * 0.02f);
        } else {
            ++high;
            EXPECT_GT(vel.y, 0);
        }
        // Facing its flight: its up vector along its velocity.
        const Vec3 up = b->GetTransform().Up();
        EXPECT_GT(glm::dot(glm::normalize(sky::Vec2(up.x, up.y)), glm::normalize(vel)), 0.99f);
    }
    EXPECT_EQ(lowLeft, 1);
    EXPECT_EQ(lowRight, 1);
    EXPECT_EQ(high, 2);
    std::vector<sky::Ref<sky::GameObject>> refs;
    for (auto* b : balls) refs.emplace_back(&b->Go());

    // The burning loop gives way to the dying puff at 5 s, and every ball is gone at 8 s.
    const double launched = Now() - kFrame;
    RunUntil([&] { return Now() - launched >= 4.95; }, 6);
    for (auto& r : refs) EXPECT_EQ(Anim(r.Get()), "zha3");
    Seconds(0.1);
    for (auto& r : refs) EXPECT_EQ(Anim(r.Get()), "zha2");
    RunUntil([&] { return Now() - launched >= 7.95; }, 4);
    for (auto& r : refs) EXPECT_TRUE(r) << "still there just before 8 s";
    Seconds(0.1);
    for (auto& r : refs) EXPECT_FALSE(r) << "destroyed 8 s after launch";

    // Back over the crater before the rest is over: nothing; after it: a second eruption.
    Teleport(over);
    RunUntil([&] { return Now() - t0 >= 10.35; }, 5);
    EXPECT_FALSE(volcano->isIn);
    EXPECT_TRUE(sparks->ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return volcano->isIn; }, 0.3));
    EXPECT_NEAR(Now() - t0, 10.5, 0.05);
    EXPECT_FALSE(sparks->ActiveSelf());
    // The helicopter has stayed inside: entering again is what wakes it.
    Teleport(over + Vec3(0, 30, 0));
    Frames(3);
    Teleport(over);
    EXPECT_TRUE(RunUntil([&] { return !volcano->isIn; }, 0.2));
}

TEST_F(FireWorld, VolcanoWithoutCraterOrTemplateSaysSoAndNeverErupts) {
    Json broken = Json::array({
        {{"name", "NoCrater"}, {"position", {0, 0, 0}},
         {"components", Json::array({{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {30, 30}}},
                                     {{"type", "huoqiuScript"}, {"fireBallPrefab", "fire/fireball"}}})}},
        {{"name", "NoTemplate"}, {"position", {0, 0, 0}},
         {"components", Json::array({{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {30, 30}}},
                                     {{"type", "huoqiuScript"}, {"shootPosition", {{"ref", "NoTemplate"}}}}})}}});
    Fly(broken);
    Seconds(1.5);
    EXPECT_TRUE(Balls(engine).empty());
    EXPECT_EQ(LogCount(sky::LogLevel::Error, "huoqiuScript on \"NoCrater\" has no crater"), 1);
    EXPECT_EQ(LogCount(sky::LogLevel::Error, "huoqiuScript on \"NoTemplate\" has no fireball template"), 1);
}

// A ball flying into the helicopter: with the child flying it bursts, knocks the helicopter away
// from it by 40 and takes the finger for 0.4 s; during a rescue it does nothing. Either way it
// never hits twice.
TEST_F(FireWorld, FireballHitsAFlyingHelicopterOnceAndARescuingOneNever) {
    struct Case {
        const char* what;
        helicopterState state;
        bool hits;
    } cases[] = {{"flying", helicopterState::fly, true}, {"rescuing", helicopterState::help, false}};
    Fly();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hold();
        heli->state = c.state;
        const Vec3 at = HeliPos();
        // Coming in from the lower left, so "away from the ball" is up and to the right.
        sky::GameObject* ball = Place("fire/fireball", at + Vec3(-1.2f, -1.2f, 0));
        auto* s = ball->GetComponent<fireBallScript>();
        s->mrigid->SetGravityScale(0);
        s->mrigid->SetVelocity({3, 3});
        ASSERT_TRUE(RunUntil([&] { return !s->isIn; }, 1)) << "never met the helicopter";
        if (c.hits) {
            EXPECT_TRUE(App::MgrAudio()->IsPlaying("fire hit"));
            EXPECT_EQ(Anim(ball), "zha1");
            EXPECT_FALSE(Finger()->FingerSwitch);
            EXPECT_GT(heli->currVel.x, 20);
            EXPECT_GT(heli->currVel.y, 20);
            EXPECT_NEAR(std::hypot(heli->currVel.x, heli->currVel.y), 40, 6);
            Seconds(0.3);
            EXPECT_FALSE(Finger()->FingerSwitch);
            Seconds(0.15);
            EXPECT_TRUE(Finger()->FingerSwitch) << "the finger is back after 0.4 s";
        } else {
            EXPECT_EQ(Anim(ball), "zha3");
            EXPECT_TRUE(Finger()->FingerSwitch);
            EXPECT_LT(std::hypot(heli->currVel.x, heli->currVel.y), 5.0f);
        }
        // Through and back again: no second hit.
        Hold();
        s->mrigid->SetVelocity({0, 0});
        ball->GetTransform().SetPosition(HeliPos() + Vec3(0, 6, 0));
        s->mrigid->SetPosition({HeliPos().x, HeliPos().y + 6});
        Frames(3);
        s->mrigid->SetPosition({HeliPos().x, HeliPos().y});
        Frames(3);
        EXPECT_LT(std::hypot(heli->currVel.x, heli->currVel.y), 5.0f) << "hit twice";
        engine.Destroy(ball);
        heli->state = helicopterState::fly;
        Frames(1);
    }
}

// --- Small volcano -------------------------------------------------------------------------------

TEST_F(FireWorld, SmallVolcanoPuffsOnlyInViewAndFinishesItsPuffWhenSwitchedOff) {
    Fly();
    const Vec3 start = HeliPos();
    // Beside the helicopter, its trigger just out of reach until the helicopter moves over.
    sky::GameObject* sv = Place("fire/smallvolcano", start + Vec3(6.5f, -4, 0), "Small");
    auto* s = sv->GetComponent<smallFireMoutainScirpt>();
    Frames(2);
    ASSERT_TRUE(s->sp->isVisible());
    EXPECT_TRUE(s->isIn);
    EXPECT_EQ(Anim(sv), "normal");
    EXPECT_FALSE(s->lizi->ActiveSelf());
    Teleport(start + Vec3(6.5f, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return !s->isIn; }, 0.2));
    EXPECT_EQ(Anim(sv), "penfa");
    EXPECT_TRUE(s->lizi->ActiveSelf());
    const double t0 = Now();
    // Switched off half way: the puff still runs its course on the level.
    Seconds(1);
    sv->SetActive(false);
    RunUntil([&] { return Now() - t0 >= 2.1; }, 2);
    sv->SetActive(true);
    EXPECT_EQ(Anim(sv), "normal");
    EXPECT_TRUE(s->lizi->ActiveSelf());
    EXPECT_FALSE(s->isIn);
    RunUntil([&] { return Now() - t0 >= 4.1; }, 3);
    EXPECT_TRUE(s->isIn);
    EXPECT_FALSE(s->lizi->ActiveSelf());

    // Off screen it does not puff, however the helicopter comes in.
    sky::GameObject* far = Place("fire/smallvolcano", start + Vec3(200, 0, 0), "Far");
    auto* f = far->GetComponent<smallFireMoutainScirpt>();
    Frames(2);
    ASSERT_FALSE(f->sp->isVisible());
    f->OnTriggerEnter2D(HeliCollider());
    Frames(2);
    EXPECT_TRUE(f->isIn);
    EXPECT_EQ(Anim(far), "normal");
}

// --- Cannon zone and target ----------------------------------------------------------------------

TEST_F(FireWorld, CannonZoneTurnsTheCannonToTheAimAndSwingsItBack) {
    Fly();
    heli->cannonturn = true;
    ASSERT_FALSE(heli->cannon.empty());
    sky::GameObject* barrel = heli->cannon[0].Get();
    ASSERT_NE(barrel, nullptr);
    const Vec3 start = HeliPos();
    // The tower 12 to the right; its zone (8 before it) is round the helicopter.
    sky::GameObject* tower = Place("fire/cannontower", start + Vec3(8, -8, 0), "Tower");
    (void)tower;
    auto* z = engine.FindObjectOfType<fangpaotongInterval>();
    ASSERT_NE(z, nullptr);
    const Vec3 aim = z->enterObject->GetTransform().Position();
    auto pointing = [&] {
        const Vec3 d = aim - barrel->GetTransform().Position();
        const Vec3 r = barrel->GetTransform().Right();
        return glm::dot(glm::normalize(sky::Vec2(r.x, r.y)), glm::normalize(sky::Vec2(d.x, d.y)));
    };
    const float before = pointing();
    ASSERT_TRUE(RunUntil([&] { return z->isStay; }, 0.2));
    Seconds(3);
    EXPECT_GT(pointing(), 0.99f) << "turned to the aim point";
    EXPECT_GT(pointing(), before);

    // Out of the zone: at most one more turning step, then the swing back to rest.
    Teleport(start + Vec3(-30, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return !z->isStay; }, 0.2));
    EXPECT_TRUE(z->isIn);
    Seconds(4);
    EXPECT_LE(std::fabs(std::remainder(barrel->GetTransform().LocalEulerAngles().z, 360.0f)), 0.5f) << "back at rest";

    // And in again: turning again.
    Teleport(start);
    ASSERT_TRUE(RunUntil([&] { return z->isStay; }, 0.2));
    Seconds(3);
    EXPECT_GT(pointing(), 0.99f);
}

TEST_F(FireWorld, CannonTargetAllowsShootingOnlyWhileOnScreen) {
    Fly();
    const Vec3 start = HeliPos();
    // The tower out of view at first (its zone away from the helicopter too).
    sky::GameObject* tower = Place("fire/cannontower", start + Vec3(40, -7, 0), "Tower");
    auto* target = engine.FindObjectOfType<fangpaotongScript>();
    ASSERT_NE(target, nullptr);
    (void)tower;
    Frames(3);
    EXPECT_FALSE(target->canIn);
    EXPECT_FALSE(heli->canShoot);
    Teleport(start + Vec3(40, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return target->canIn; }, 4));
    EXPECT_TRUE(heli->canShoot);
    heli->canOperation = false;
    heli->isNotRotation = true;
    Teleport(start);
    ASSERT_TRUE(RunUntil([&] { return !target->canIn; }, 4));
    EXPECT_FALSE(heli->canShoot);
    EXPECT_TRUE(heli->canOperation);
    EXPECT_FALSE(heli->isNotRotation);
}

// --- Fire hydrant --------------------------------------------------------------------------------

TEST_F(FireWorld, HydrantLiftsByFivePerStepUpToTenAndHandsBackAfterLeaving) {
    Fly();
    const Vec3 start = HeliPos();
    const Vec3 over = start + Vec3(6, 0, 0);
    sky::GameObject* h = Place("fire/hydrant", over + Vec3(0, -2.5f, 0), "Hydrant");
    auto* hyd = h->GetComponent<xiangfangshuanScript>();
    hyd->VRVisit = h;
    Frames(2);
    ASSERT_TRUE(hyd->myAs);
    EXPECT_FLOAT_EQ(hyd->myAs->Volume(), 0.0f);
    EXPECT_EQ(Anim(h), "daiji");
    Teleport(over);
    // Every step inside: +5 while the drift is 10 or less.
    std::vector<float> lift;
    for (int k = 0; k < 12; ++k) {
        float before = heli->currVel.y;
        engine.Frame(0.02f);  // exactly one physics step
        if (!heli->canOperation) lift.push_back(heli->currVel.y - before);
        if (heli->currVel.y > 10) break;
    }
    EXPECT_FALSE(heli->canOperation);
    EXPECT_TRUE(heli->notFloat);
    EXPECT_FALSE(Finger()->FingerSwitch);
    EXPECT_GT(heli->currVel.y, 10.0f);
    EXPECT_LE(heli->currVel.y, 15.0f + 1.0f) << "no more once past 10";
    ASSERT_FALSE(lift.empty());
    EXPECT_NEAR(lift.front(), 5.0f, 1.0f);
    EXPECT_EQ(Anim(h), "Erupt");
    Seconds(1.05);
    EXPECT_EQ(Anim(h), "Erupt2");
    EXPECT_GT(hyd->myAs->Volume(), 0.7f) << "the hiss fades in";
    Seconds(1);
    EXPECT_FLOAT_EQ(hyd->myAs->Volume(), 1.0f);

    // Out of the jet (and of view): the control is back 0.2 s after the last lift, the hydrant
    // calms down and its hiss fades out.
    Teleport(start + Vec3(80, 0, 0));
    Seconds(0.1);
    Hold();
    Seconds(0.25);
    EXPECT_TRUE(heli->canOperation);
    EXPECT_FALSE(heli->notFloat);
    EXPECT_TRUE(Finger()->FingerSwitch);
    EXPECT_FALSE(hyd->isSee);
    EXPECT_EQ(Anim(h), "daiji");
    Seconds(2);
    EXPECT_FLOAT_EQ(hyd->myAs->Volume(), 0.0f);
}

// --- Spray jet -----------------------------------------------------------------------------------

TEST_F(FireWorld, SprayJetThrowsAHelicopterStillOverItAndIsReadyAfterItLeaves) {
    Fly();
    const Vec3 start = HeliPos();
    sky::GameObject* j = Place("fire/spray", start + Vec3(40, -3.4f, 0), "Jet");
    auto* jet = j->GetComponent<injectionScript>();
    Frames(2);
    EXPECT_EQ(Anim(j), "") << "nothing playing until it sprays";
    Teleport(start + Vec3(40, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return jet->isStay; }, 0.2));
    const double t0 = Now();
    float vy = 0;
    ASSERT_TRUE(RunUntil([&] {
        vy = heli->currVel.y;
        return !jet->isIn;
    }, 1));
    EXPECT_NEAR(Now() - t0, 0.37, 0.05);
    EXPECT_EQ(Anim(j), "animation");
    EXPECT_GT(vy, 15.0f) << "thrown up by 22";
    EXPECT_FALSE(heli->canOperation);
    EXPECT_FALSE(Finger()->FingerSwitch);
    // Still over the jet until the hand-back, so the leaving is timed from here.
    Hold();
    Seconds(0.25);
    EXPECT_TRUE(heli->canOperation);
    EXPECT_TRUE(Finger()->FingerSwitch);
    EXPECT_FALSE(heli->notFloat);

    // Out (the throw has taken it out already, or the move does): ready again 1.083 s later.
    Teleport(start);
    ASSERT_TRUE(RunUntil([&] { return !jet->isStay; }, 0.2));
    Seconds(1.0);
    EXPECT_FALSE(jet->isIn);
    Seconds(0.15);
    EXPECT_TRUE(jet->isIn);
    EXPECT_EQ(Anim(j), "");

    // Through it quicker than the spray: no throw, and it still gets ready again.
    Teleport(start + Vec3(40, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return jet->isStay; }, 0.2));
    Teleport(start);
    ASSERT_TRUE(RunUntil([&] { return !jet->isIn; }, 1));
    EXPECT_LT(heli->currVel.y, 5.0f);
    EXPECT_TRUE(heli->canOperation);
    EXPECT_TRUE(RunUntil([&] { return jet->isIn; }, 1.3)) << "the jet stayed spent";
}

// --- Waterfall -----------------------------------------------------------------------------------

TEST_F(FireWorld, WaterfallHoldsShakesAndThrowsTheHelicopterAwayFromWhereItCame) {
    struct Case {
        const char* what;
        float side;  // where the helicopter comes from, relative to the waterfall
    } cases[] = {{"from the left", -1}, {"from the right", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fly();
        const Vec3 start = HeliPos();
        // The waterfall's column just beside the helicopter, on the side it is flying towards.
        const float wx = start.x + 40 - c.side * 1.0f;
        sky::GameObject* wf = Place("fire/waterfall", Vec3(wx, start.y - 6, 0), "Waterfall");
        auto* w = wf->GetComponent<pubuDownScript>();
        w->holdX = wx;
        w->rightPenWater = wx + 2.5f;
        w->leftPenWater = wx - 4.5f;
        w->lowY = start.y - 20;
        w->highY = start.y + 20;
        const std::size_t children = wf->ChildCount();
        Frames(2);
        Teleport(start + Vec3(40, 0, 0));
        ASSERT_TRUE(RunUntil([&] { return !w->isIn; }, 0.2));
        EXPECT_FALSE(heli->pointPosition);
        const double t0 = Now();
        Seconds(0.25);
        EXPECT_EQ(heli->state, helicopterState::control);
        EXPECT_NEAR(heli->targetPosition.x, wx, 0.3f);
        EXPECT_FLOAT_EQ(heli->SpeedH, 0.1f);
        // Held there, jiggling, until 1.7 s after it came in.
        RunUntil([&] { return Now() - t0 >= 1.6; }, 2);
        EXPECT_EQ(heli->state, helicopterState::control);
        EXPECT_FALSE(w->isFinish);
        EXPECT_NEAR(HeliPos().x, wx, 1.0f);
        ASSERT_TRUE(RunUntil([&] { return w->isFinish; }, 0.3));
        EXPECT_NEAR(Now() - t0, 1.7, 0.05);
        const float thrown = -c.side;  // away from where it came from
        EXPECT_FLOAT_EQ(heli->SpeedH, 1.0f);
        EXPECT_GT(heli->currVel.x * thrown, 20.0f);
        EXPECT_NEAR(heli->targetPosition.x, HeliPos().x + 10 * thrown, 0.6f);
        ASSERT_EQ(wf->ChildCount(), children + 1) << "a splash under the waterfall";
        const Vec3 splash = wf->Child(wf->ChildCount() - 1)->GetTransform().Position();
        EXPECT_NEAR(splash.x, thrown > 0 ? w->rightPenWater : w->leftPenWater, 1e-3f);
        EXPECT_TRUE(App::MgrAudio()->IsPlaying("rush_water"));
        Seconds(0.45);
        EXPECT_FALSE(w->isIn);
        Seconds(0.1);
        EXPECT_TRUE(w->isIn) << "ready 0.5 s after the throw";
        EXPECT_EQ(heli->state, helicopterState::fly);
        EXPECT_TRUE(heli->pointPosition);
        Seconds(2);
        EXPECT_EQ(wf->ChildCount(), children) << "the splash does not stay";
    }
}

TEST_F(FireWorld, WaterfallLeavesAHelicopterBusyWithARescueAlone) {
    Fly();
    heli->state = helicopterState::help;
    const Vec3 start = HeliPos();
    sky::GameObject* wf = Place("fire/waterfall", Vec3(start.x, start.y - 6, 0), "Waterfall");
    auto* w = wf->GetComponent<pubuDownScript>();
    Seconds(1);
    EXPECT_TRUE(w->isIn);
    EXPECT_EQ(heli->state, helicopterState::help);
    EXPECT_TRUE(heli->pointPosition);
}

TEST_F(FireWorld, FallingWaterStripSlidesAndWraps) {
    Fly();
    sky::GameObject* wf = Place("fire/waterfall", Vec3(200, 0, 0), "Waterfall");
    auto strips = engine.FindObjectsOfType<pubuScript>();
    ASSERT_EQ(strips.size(), 3u);
    pubuScript* s = strips[0];
    (void)wf;
    const float speed = s->Speed;
    const float below = s->endV - speed / 60 * 1.5f;  // one frame short of the end
    s->GetTransform().SetLocalPosition(Vec3(0.5f, below, 0.25f));
    Frames(1);
    EXPECT_NEAR(s->GetTransform().LocalPosition().y, below + speed / 60, 1e-3f);
    Frames(1);
    const Vec3 p = s->GetTransform().LocalPosition();
    EXPECT_FLOAT_EQ(p.y, s->startV) << "wrapped";
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.z, 0.25f);
}

// --- Content -------------------------------------------------------------------------------------

TEST_F(FireWorld, EverySkeletonHoldsTheAnimationsItsPropPlays) {
    struct Case {
        const char* templ;
        std::vector<std::string> names;
    } cases[] = {{"fire/fireball", {"zha1", "zha2", "zha3"}},
                 {"fire/smallvolcano", {"normal", "penfa"}},
                 {"fire/hydrant", {"daiji", "Erupt", "Erupt2"}},
                 {"fire/spray", {"animation"}}};
    Fly();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        sky::GameObject* go = Place(c.templ, Vec3(300, 0, 0));
        if (auto* hyd = go->GetComponent<xiangfangshuanScript>()) hyd->VRVisit = go;
        auto* sk = go->GetComponent<sky::SkeletonAnimation>();
        ASSERT_NE(sk, nullptr);
        for (auto& n : c.names) EXPECT_TRUE(sk->HasAnimation(n)) << n;
        engine.Destroy(go);
    }
    auto* target = Place("fire/cannontower", Vec3(300, 0, 0))->GetComponentInChildren<sky::SkeletonAnimation>();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->HasAnimation("daiji"));
    // The small volcano's authored eruption is one of its own.
    auto* sv = Place("fire/smallvolcano", Vec3(320, 0, 0));
    EXPECT_TRUE(sv->GetComponent<sky::SkeletonAnimation>()->HasAnimation(sv->GetComponent<smallFireMoutainScirpt>()->fireMoutainName));
    Frames(2);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), 0u);
}

TEST_F(FireWorld, SandboxSceneRunsCleanly) {
    ASSERT_TRUE(engine.LoadSceneNow("sandbox/fire"));
    Seconds(3);
    EXPECT_EQ(engine.FindObjectsOfType<huoqiuScript>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<pubuDownScript>().size(), 1u);
    for (auto& l : sky::Log::Last(100))
        if (l.level == sky::LogLevel::Error) ADD_FAILURE() << l.text;
}

} // namespace
