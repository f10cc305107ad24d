// helicopterMove actions and reactions: the cannon (taps on an enemy, the reload, the default shell,
// aiming), shells that fade and vanish, the recoil, the knock-back's direction, the shock and its
// lock-out, the bubble wobble, the faces and the blinking routine.
#include "game/player/FingerHelper.hpp"

#include "engine/core/random.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/audio/MgrAudio.hpp"

#include "player_world.hpp"

#include <cmath>

using namespace player_test;
using sky::Vec2;
using sky::Vec3;

namespace {

class Actions : public PlayerWorld {
protected:
    /// A flying helicopter with an enemy on screen, up and to the right of it.
    void FlyWithEnemy() {
        ASSERT_TRUE(LoadLevel());
        TakeOff();
        enemy = engine.CreateGameObject("Octopus");
        enemy->SetTag("seaenemy");
        enemy->GetTransform().SetPosition(HeliPos() + Vec3(6, 2, 0));
        enemy->AddComponent<sky::BoxCollider2D>()->SetSize({1.5f, 1.5f});
        heli->canShoot = true;
        Frames(1);
    }
    void TapAt(const Vec3& world) {
        Press(world);
        Frames(2);
        Release();
        Frames(1);
    }
    std::vector<sky::GameObject*> Shells() { return engine.FindGameObjectsWithTag("Ammo"); }
    sky::GameObject* enemy = nullptr;
};

TEST_F(Actions, TappingAnEnemyFiresOneVolleyPerReload) {
    FlyWithEnemy();
    TapAt(enemy->GetTransform().Position());
    auto shells = Shells();
    ASSERT_EQ(shells.size(), 1u) << "one barrel, one shell";
    EXPECT_EQ(heli->helicopterAmmo.name, "Cube") << "no shell set: the resource folder's Cube";
    EXPECT_EQ(shells[0]->Layer(), 14);
    EXPECT_FALSE(heli->isCD);
    Frames(2);
    auto* rb = shells[0]->GetComponent<sky::Rigidbody2D>();
    EXPECT_GT(rb->Velocity().x, 15.0f) << "impulse 20 along the barrel on a 1 kg shell";
    // A second tap within the reload fires nothing and is not remembered.
    Seconds(0.8);
    TapAt(enemy->GetTransform().Position());
    Seconds(1.5);
    EXPECT_EQ(Shells().size(), 1u);
    EXPECT_TRUE(heli->isCD);
    TapAt(enemy->GetTransform().Position());
    EXPECT_EQ(Shells().size(), 2u);
}

TEST_F(Actions, TapOnEmptySkyFiresNothingAndAimingHoldsTheHelicopter) {
    FlyWithEnemy();
    TapAt(HeliPos() + Vec3(-5, 3, 0));
    EXPECT_TRUE(Shells().empty());
    EXPECT_TRUE(heli->isCD);

    // Holding the finger on the enemy keeps the helicopter where it is, level, without bob (the
    // finger follows the enemy on the screen while the camera settles).
    Seconds(3);
    Vec3 target = heli->targetPosition;
    Press(enemy->GetTransform().Position());
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        Drag(enemy->GetTransform().Position());
    }
    EXPECT_FALSE(heli->canOperation);
    EXPECT_FALSE(heli->pointPosition);
    EXPECT_TRUE(heli->isNotRotation);
    EXPECT_FALSE(heli->isFloat);
    EXPECT_EQ(heli->targetPosition, target);
    EXPECT_NEAR(heli->m_rigid->Rotation(), 0.0f, 0.2f);
    // Sliding off the enemy gives the steering back.
    Drag(HeliPos() + Vec3(-6, -2, 0));
    Frames(3);
    EXPECT_TRUE(heli->canOperation);
    EXPECT_TRUE(heli->pointPosition);
    EXPECT_FALSE(heli->isNotRotation);
    EXPECT_NE(heli->targetPosition, target);
    Release();
    Frames(2);
    // An enemy that left the screen switches the cannon off: taps no longer fire.
    heli->canShoot = false;
    TapAt(enemy->GetTransform().Position());
    EXPECT_TRUE(Shells().empty());
}

TEST_F(Actions, AutomaticFireAndTheRecoilOfAPartThatDraws) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    heli->isFire = true;
    heli->helicopterAmmo.name = "fixture/shell";
    sky::GameObject* mount = heli->cannon[0]->Parent(); // the barrel draws nothing: its mount recoils
    heli->StartRoutine(heli->helicopterFire());
    float narrowest = 1, widest = 1;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        narrowest = std::min(narrowest, mount->GetTransform().LocalScale().x);
        widest = std::max(widest, mount->GetTransform().LocalScale().x);
    }
    EXPECT_NEAR(narrowest, 0.7f, 0.03f);
    EXPECT_NEAR(widest, 1.3f, 0.03f);
    EXPECT_NEAR(mount->GetTransform().LocalScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(mount->GetTransform().LocalScale().y, 1.0f);
    // Every 2 s on its own.
    Seconds(4.2);
    EXPECT_EQ(Shells().size(), 3u);
}

TEST_F(Actions, ShellsFadeAfterFiveSecondsAndAreGoneByEight) {
    FlyWithEnemy();
    heli->helicopterAmmo.name = "fixture/shell";
    TapAt(enemy->GetTransform().Position());
    ASSERT_EQ(Shells().size(), 1u);
    sky::Ref<sky::GameObject> shell = Shells()[0];
    auto alpha = [&] { return shell->GetComponent<sky::SpriteRenderer>()->color.a; };
    Seconds(4.9);
    EXPECT_EQ(alpha(), 1.0f);
    Seconds(0.5);
    EXPECT_LT(alpha(), 0.7f);
    EXPECT_GT(alpha(), 0.05f);
    Seconds(2.4);
    ASSERT_TRUE(shell);
    EXPECT_LT(alpha(), 0.001f);
    Seconds(0.3);
    EXPECT_FALSE(shell) << "destroyed 8 s after the shot";
}

TEST_F(Actions, KnockBackPushesAwayFromTheTargetThenGivesInputBack) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    heli->notFloat = true;
    Seconds(2);
    // The target up and to the right: a (3, 3) push goes left and down.
    heli->targetPosition = HeliPos() + Vec3(0.5f, 0.5f, 0);
    Vec3 start = HeliPos();
    // As the thunder cloud that calls it does: input off, heading for the target itself.
    level->fingerHelper->FingerSwitch = false;
    heli->pointPosition = false;
    heli->StartRoutine(heli->helicopterAddForce(Vec3(3, 3, 0), 1));
    Frames(2);
    EXPECT_LT(heli->currVel.x, -1.0f);
    EXPECT_LT(heli->currVel.y, -1.0f);
    EXPECT_TRUE(heli->isNotRotation);
    EXPECT_FALSE(heli->canOperation);
    EXPECT_FALSE(heli->isFloat);
    Frames(10);
    EXPECT_LT(HeliPos().x, start.x - 0.2f);
    EXPECT_LT(HeliPos().y, start.y - 0.2f);
    // After half the wait it settles where the jolt left it; after the wait the child steers again.
    Seconds(0.5);
    Vec3 settled = heli->targetPosition;
    EXPECT_LT(settled.x, start.x);
    EXPECT_FALSE(heli->canOperation);
    Seconds(1.0);
    EXPECT_TRUE(heli->canOperation);
    EXPECT_FALSE(heli->isNotRotation);
    EXPECT_TRUE(level->fingerHelper->FingerSwitch);

    // The other way round: the target below and to the left pushes right and up.
    heli->currVel = Vec3(0);
    heli->targetPosition = HeliPos() + Vec3(-0.5f, -0.5f, 0);
    heli->pointPosition = false;
    heli->StartRoutine(heli->helicopterAddForce(Vec3(-3, -3, 0), 1));
    Frames(2);
    EXPECT_GT(heli->currVel.x, 1.0f);
    EXPECT_GT(heli->currVel.y, 1.0f);
}

TEST_F(Actions, LightningHitsOneSecondApartGiveOneShockTwoSecondsApartTwo) {
    struct Case {
        double apart;
        int shocks;
    };
    for (Case c : {Case{1.0, 1}, Case{2.0, 2}}) {
        SCOPED_TRACE(c.apart);
        ASSERT_TRUE(LoadLevel());
        TakeOff();
        sky::GameObject* spark = heli->elecList[0].Get();
        EXPECT_FALSE(spark->ActiveSelf()) << "off outside a shock";
        int shocks = 0;
        bool was = false;
        int faces = 0;
        auto watch = [&] {
            if (heli->isElec && !was) ++shocks;
            was = heli->isElec;
            if (heli->playerSkele->CurrentAnimationName(0) == "kaichejingxia" && heli->playerSkele->TrackTime(0) < 0.02f) ++faces;
        };
        heli->StartRoutine(heli->showElect());
        EXPECT_TRUE(spark->ActiveSelf());
        watch();
        for (int i = 0; i < static_cast<int>(c.apart * 60); ++i) {
            Frames(1);
            watch();
        }
        heli->StartRoutine(heli->showElect());
        for (int i = 0; i < 60 * 3; ++i) {
            Frames(1);
            watch();
        }
        EXPECT_EQ(shocks, c.shocks);
        EXPECT_FALSE(heli->isElec);
        EXPECT_FALSE(spark->ActiveSelf());
    }
}

TEST_F(Actions, ShockLastsOneSecondAndLocksOutForHalfASecondMore) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    sky::GameObject* spark = heli->elecList[0].Get();
    heli->StartRoutine(heli->showElect());
    EXPECT_EQ(heli->playerSkele->CurrentAnimationName(0), "kaichejingxia");
    Seconds(0.95);
    EXPECT_TRUE(spark->ActiveSelf());
    Seconds(0.1);
    EXPECT_FALSE(spark->ActiveSelf());
    EXPECT_TRUE(heli->isElec);
    Seconds(0.5);
    EXPECT_FALSE(heli->isElec);
}

TEST_F(Actions, StartledAndAngryFacesAreNotRestartedWhileShowing) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    auto* pilot = heli->playerSkele.Get();
    struct Face {
        const char* name;
        void (helicopterMove::*call)();
    };
    // The helicopter through a local: GCC 12's UndefinedBehaviorSanitizer, checking `this->heli` for
    // a call through a member-function pointer inside this loop, reads the wrong stack slot and
    // reports a misaligned LevelWorld (the "address" is AddressSanitizer's frame marker 0x41b58ab3).
    // Clang's sanitizer finds nothing in the same code; a local pointer keeps GCC's check honest.
    helicopterMove* h = heli;
    for (Face f : {Face{"kaichejingxia", &helicopterMove::jingyabiaoqing}, Face{"kaicheshengqi", &helicopterMove::shengqibiaoqing}}) {
        SCOPED_TRACE(f.name);
        (h->*f.call)();
        float last = -1;
        bool restarted = false;
        for (int i = 0; i < 40; ++i) {
            (h->*f.call)(); // every frame
            Frames(1);
            if (pilot->CurrentAnimationName(0) != f.name) break;
            if (pilot->TrackTime(0) < last) restarted = true;
            last = pilot->TrackTime(0);
        }
        EXPECT_FALSE(restarted);
        EXPECT_GT(last, 0.5f);
        Seconds(1.2);
        EXPECT_EQ(pilot->CurrentAnimationName(0), "kaiche") << "back to driving";
    }
}

TEST_F(Actions, HappyFaceThenAHappySound) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    auto countHappy = [&] {
        int n = 0;
        engine.ForEachObject([&](sky::GameObject* g) {
            if (g->Name().rfind("Audio:happy", 0) == 0) ++n;
        });
        return n;
    };
    heli->kaixinbiaoqing();
    EXPECT_EQ(heli->playerSkele->CurrentAnimationName(0), "kaichekaixin");
    Seconds(0.1);
    EXPECT_EQ(countHappy(), 0);
    Seconds(0.15);
    EXPECT_EQ(countHappy(), 1);
    Seconds(1.3);
    EXPECT_EQ(heli->playerSkele->CurrentAnimationName(0), "kaiche");
}

TEST_F(Actions, BlinksOnlyWhileTheChildFlies) {
    sky::Random::InitState(7);
    ASSERT_TRUE(LoadLevel());
    int blinks = 0;
    auto count = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frames(1);
            if (heli->playerSkele->CurrentAnimationName(0) == "kaichezhayan" && heli->playerSkele->TrackTime(0) < 0.02f)
                ++blinks;
        }
    };
    count(25);
    EXPECT_EQ(blinks, 0) << "parked";
    TakeOff();
    heli->state = helicopterState::help;
    count(40);
    EXPECT_EQ(blinks, 0) << "helping";
    heli->state = helicopterState::control;
    count(40);
    EXPECT_EQ(blinks, 0) << "heading to a dinosaur";
    heli->state = helicopterState::fly;
    count(60);
    EXPECT_GE(blinks, 3) << "every 5 to 19 s while flying";
    EXPECT_LE(blinks, 12);
}

TEST_F(Actions, BubbleWobblesWhenTheDinosaurArrives) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    sky::GameObject* bubble = heli->bubbleHinge.Get();
    bubble->GetTransform().SetLocalScale(Vec3(2, 2, 1));
    auto* dino = engine.CreateGameObject("dino");
    dino->GetTransform().SetPosition(Vec3(-20, 0, 0));
    heli->StartRoutine(heli->paopaoAnimation(bubble, dino, Vec2(10, 0)));
    Seconds(1);
    EXPECT_EQ(bubble->GetTransform().LocalScale(), Vec3(2, 2, 1)) << "waits for the dinosaur";
    EXPECT_FALSE(App::MgrAudio()->IsPlaying("into bubble"));
    dino->GetTransform().SetPosition(Vec3(10.6f, 0.6f, 0));
    Frames(2);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("into bubble"));
    float tallest = 0, widest = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        tallest = std::max(tallest, bubble->GetTransform().LocalScale().y);
        widest = std::max(widest, bubble->GetTransform().LocalScale().x);
    }
    EXPECT_NEAR(tallest, 2.4f, 0.05f);
    EXPECT_NEAR(widest, 2.2f, 0.05f);
    Vec3 s = bubble->GetTransform().LocalScale();
    EXPECT_NEAR(s.x, 2.0f, 1e-3f);
    EXPECT_NEAR(s.y, 2.0f, 1e-3f);
    EXPECT_EQ(s.z, 1.0f);
}

} // namespace
