// The land island "ex5" as shipped, in the game's world with a headless screen (its bears, birds,
// plants and houses act on what the cameras see): every helicopter parks on the helipad and the
// level loads cleanly with its creatures and props in place; every helicopter rescues all ten
// dinosaurs, as a child following the tip arrow would, past the bears, monsters, sand winds, stone
// piles, balloons and houses, and then flies into the end zone. The dinosaurs that stand on a
// house or a billboard, beside a plant or under a bear's eye set them off as their rescue demands;
// and ten minutes of flying to and fro leave the world with as many objects and bodies as before.
#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/render_system.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/dinosaur/dragonHelpControl2.hpp"
#include "game/player/IDragonHelper.hpp"
#include "game/props/breakables/SceneDestory.hpp"
#include "game/props/breakables/destoryAdv.hpp"
#include "game/props/breakables/destoryHouse.hpp"
#include "game/props/breakables/destoryObjecty.hpp"
#include "game/props/breakables/register_breakables.hpp"
#include "game/props/breakables/shakeDestory.hpp"
#include "game/props/land/bearControl.hpp"
#include "game/props/land/bearShootControl.hpp"
#include "game/props/land/bridScript.hpp"
#include "game/props/land/createAmmoScript.hpp"
#include "game/props/land/fayaScript.hpp"
#include "game/props/land/register_land.hpp"
#include "game/props/land/spriteScript.hpp"
#include "game/props/stones/StoneScript.hpp"
#include "game/props/stones/fruitScript.hpp"
#include "game/props/stones/qiqiuScript.hpp"
#include "game/props/stones/register_stones.hpp"
#include "game/props/stones/sandScript.hpp"
#include "support/LevelWorld.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

using sky::Vec3;

namespace {

class Ex5 : public gametest::LevelWorld {
protected:
    Ex5() {
        RegisterLandPropsComponents();
        RegisterStonesPropsComponents();
        RegisterBreakablesPropsComponents();
        // Houses, bears, birds and plants act on what is seen: the cameras need a screen to cull
        // against. Nothing here looks at pixels, so nothing is drawn.
        engine.Input().SetScreenSize({640, 360});
        engine.AddSystem(std::make_unique<sky::RenderSystem>(gametest::HeadlessSurface()))->SetDrawing(false);
    }
    ~Ex5() override {
        if (HasFailure())
            for (auto& l : sky::Log::Last(20)) std::cerr << "  log: " << sky::Log::LevelName(l.level) << " " << l.text << "\n";
    }
    static dragonHelpControl2* Dino(sky::GameObject* go) { return go ? go->GetComponent<dragonHelpControl2>() : nullptr; }
    std::size_t Objects() {
        std::size_t n = 0;
        engine.ForEachObject([&](sky::GameObject*) { ++n; });
        return n;
    }
};

TEST_F(Ex5, EveryHelicopterParksOnTheHelipadWithTheLandPropsInPlace) {
    for (const auto& v : GameController::kVariants) {
        std::string name = std::string("helicopter-") + v.name;
        SCOPED_TRACE(name);
        sky::Log::Reset();
        ASSERT_TRUE(LoadIsland("ex5", name));
        Seconds(1);
        ASSERT_NO_FATAL_FAILURE(ExpectParkedOnThePad(v.startHeightOffset));
        for (auto& l : sky::Log::Last(50))
            if (l.level != sky::LogLevel::Info) ADD_FAILURE() << l.text;
    }
    EXPECT_EQ(level->helpers.size(), 10u);
    EXPECT_EQ(level->dragonIndex, 4) << "the pachycephalosaurus, island 5";
    EXPECT_EQ(level->endDebugPrint, "End_Exp5");
    std::set<std::string> names;
    int onHouse = 0, onBillboard = 0, byPlant = 0, guarded = 0;
    for (auto& h : level->helpers) {
        ASSERT_TRUE(h);
        EXPECT_EQ(h->Name().rfind("zhongtoulong", 0), 0u);
        names.insert(h->Name());
        auto* d = Dino(h.Get());
        ASSERT_NE(d, nullptr);
        // Each reference points at the prop the dinosaur stands on or by, of the kind that waits
        // for the rescue: a house that breaks only when told, a plant that grows only when told.
        if (auto* house = dynamic_cast<destoryHouse*>(d->destoryCom.Get())) {
            ++onHouse;
            EXPECT_TRUE(house->isControl);
            EXPECT_NEAR(house->GetTransform().Position().x, h->GetTransform().Position().x, 0.01f);
        }
        if (auto* board = dynamic_cast<destoryAdv*>(d->dav.Get())) {
            ++onBillboard;
            ASSERT_TRUE(board->bill);
            EXPECT_NEAR(board->bill->GetTransform().Position().x, h->GetTransform().Position().x, 0.01f);
        }
        for (auto& p : d->fayaControl) {
            auto* plant = dynamic_cast<fayaScript*>(p.Get());
            ASSERT_NE(plant, nullptr);
            EXPECT_TRUE(plant->isControl);
            EXPECT_LT(std::fabs(plant->GetTransform().Position().x - h->GetTransform().Position().x), 4.0f);
            ++byPlant;
        }
        if (auto* bear = dynamic_cast<bearShootControl*>(d->bsc.Get())) {
            ++guarded;
            // Left of its dinosaur (so the helicopter coming for it makes the bear fierce), and far
            // enough that a finger on the dinosaur is not a finger on the bear.
            const float gap = h->GetTransform().Position().x - bear->GetTransform().Position().x;
            EXPECT_GT(gap, 4.0f);
            EXPECT_LT(gap, 9.0f);
        }
    }
    EXPECT_EQ(names.size(), 10u) << "the tap tells dinosaurs apart by name";
    EXPECT_EQ(onHouse, 2);
    EXPECT_EQ(onBillboard, 1);
    EXPECT_EQ(byPlant, 2);
    EXPECT_EQ(guarded, 2);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("land_music")) << "the level's music";
    // Every family is there, most of them more than once.
    EXPECT_EQ(engine.FindObjectsOfType<bearShootControl>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<bearControl>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<bearShootArea>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<createAmmoScript>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<bridScript>().size(), 3u);
    EXPECT_EQ(engine.FindObjectsOfType<spriteScript>().size(), 3u);
    EXPECT_EQ(engine.FindObjectsOfType<fayaScript>().size(), 5u);
    EXPECT_EQ(engine.FindObjectsOfType<centerStroneScript>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<topStoneTrigger>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<fruitNewScript>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<fruitScript>().size(), 6u);
    EXPECT_EQ(engine.FindObjectsOfType<sandScript>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<qiqiuScript>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<newqiqiuScript>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<newqiqiuSeeScript>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<bubblebaozha>().size(), 3u);
    EXPECT_EQ(engine.FindObjectsOfType<destoryHouse>().size(), 4u);
    EXPECT_EQ(engine.FindObjectsOfType<shakeDestory>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<destoryObjecty>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<SceneDestory>().size(), 6u);
    // The tapped fruit tells itself from the others by name.
    std::set<std::string> fruit;
    for (auto* f : engine.FindObjectsOfType<fruitScript>()) fruit.insert(f->Go().Name());
    EXPECT_EQ(fruit.size(), 6u);
}

// The level puts its bears on the debris layer so a helicopter flying low is not held up by one;
// a cannon shot still hits each of them there. The child taps the bear on screen: the cannon fires
// at it and the bear is hurt (it takes no second hit until it has got over the first).
TEST_F(Ex5, ATappedBearIsShotAndHurtOnItsLayer) {
    ASSERT_TRUE(LoadIsland("ex5", "helicopter-ladder1"));
    TakeOff();
    for (auto& h : level->helpers) h->SetActive(false);
    std::vector<std::pair<sky::GameObject*, std::function<bool()>>> bears;
    for (auto* b : engine.FindObjectsOfType<bearShootControl>()) bears.push_back({&b->Go(), [b] { return !b->isReset; }});
    for (auto* b : engine.FindObjectsOfType<bearControl>()) bears.push_back({&b->Go(), [b] { return !b->isReset; }});
    ASSERT_EQ(bears.size(), 3u);
    for (auto& [bear, hurt] : bears) {
        SCOPED_TRACE(bear->Name());
        EXPECT_EQ(bear->Layer(), 23);
        const Vec3 at = bear->GetTransform().Position();
        const Vec3 from = at + Vec3(-6, 2.5f, 0);
        if (heli->m_rigid) heli->m_rigid->SetPosition(sky::Vec2(from.x, from.y));
        heli->GetTransform().SetPosition(from);
        heli->targetPosition = from;
        heli->currVel = Vec3(0);
        ASSERT_TRUE(RunUntil([&] { return heli->canShoot; }, 2)) << "the bear on screen turns the cannon on";
        Seconds(1); // armed
        ASSERT_FALSE(hurt());
        bool hit = false;
        for (int tries = 0; tries < 4 && !hit; ++tries) {
            Press(at + Vec3(0, 1.5f, 0));
            Frames(2);
            Release();
            hit = RunUntil(hurt, 2.5);
        }
        EXPECT_TRUE(hit) << "no shot hit the bear";
    }
}

// The whole island with one helicopter, as in the first island's test: follow the tip arrow's
// dinosaur, fly over high, come down onto it until the rescue takes over, wait until it is aboard.
// The props act on the way; then into the end zone, which takes the helicopter home. Each
// dinosaur whose rescue sets something off is watched through its rescue.
class Ex5Whole : public Ex5, public ::testing::WithParamInterface<const char*> {
protected:
    // What the flight met on the way.
    void AfterFrame() override {
        if (!heli) return;
        if ((engine.GetClock().frameCount & 7) != 0) return;
        for (auto* m : engine.FindObjectsOfType<spriteScript>()) popped |= !m->isIn;
        for (auto* s : engine.FindObjectsOfType<sandScript>()) blown |= static_cast<bool>(s->helicopterCom);
        for (auto* b : engine.FindObjectsOfType<bearShootControl>()) fierce |= b->state == 2;
        for (auto* h : engine.FindObjectsOfType<destoryHouse>()) broken |= !h->isControl && !h->isIn;
    }
    bool popped = false, blown = false, fierce = false, broken = false;

    // Before the rescue: what the dinosaur's props look like while it waits.
    struct Watch {
        destoryHouse* house = nullptr;
        sky::Ref<sky::GameObject> board, leftLeg;
        std::vector<fayaScript*> plants;
        bearShootControl* bear = nullptr;
    };
    static Watch Before(dragonHelpControl2* d) {
        Watch w;
        w.house = dynamic_cast<destoryHouse*>(d->destoryCom.Get());
        if (auto* b = dynamic_cast<destoryAdv*>(d->dav.Get())) {
            w.board = b->bill;
            w.leftLeg = b->LeftD;
        }
        for (auto& p : d->fayaControl) w.plants.push_back(dynamic_cast<fayaScript*>(p.Get()));
        w.bear = dynamic_cast<bearShootControl*>(d->bsc.Get());
        if (w.house) EXPECT_TRUE(w.house->isIn) << "the house stands while its dinosaur waits";
        if (w.board) EXPECT_TRUE(w.leftLeg->ActiveSelf());
        for (auto* p : w.plants) {
            auto* sk = p->Go().GetComponent<sky::SkeletonAnimation>();
            EXPECT_EQ(sk->CurrentAnimationName(0), "") << "the plant waits for its dinosaur";
        }
        if (w.bear) EXPECT_FALSE(w.bear->isControl);
        return w;
    }
    // After the dinosaur is saved: the house is falling apart, the billboard's board has fallen and
    // been cleared, the plant has grown, the bear is calm for good though the helicopter is to its
    // right (where it would turn fierce).
    void After(const Watch& w) {
        if (w.house) EXPECT_TRUE(RunUntil([&] { return !w.house->isIn; }, 2)) << "the house never broke";
        if (w.board) {
            EXPECT_FALSE(w.leftLeg->ActiveSelf());
            EXPECT_TRUE(RunUntil([&] { return !w.board; }, 6)) << "the board was never cleared";
        }
        for (auto* p : w.plants) {
            EXPECT_TRUE(p->isShow);
            auto* sk = p->Go().GetComponent<sky::SkeletonAnimation>();
            EXPECT_TRUE(RunUntil([&] { return sk->CurrentAnimationName(0) == "shengzhang"; }, 0.5))
                << "the plant did not sprout: \"" << sk->CurrentAnimationName(0) << "\"";
        }
        if (w.bear) {
            EXPECT_TRUE(w.bear->isControl);
            ASSERT_GT(HeliPos().x, w.bear->GetTransform().Position().x);
            EXPECT_TRUE(RunUntil([&] { return w.bear->state == 1; }, 3)) << "still " << w.bear->state;
            Seconds(0.5);
            EXPECT_EQ(w.bear->state, 1) << "calm for good";
        }
    }
};

TEST_P(Ex5Whole, EveryDinosaurIsRescuedAndTheEndZoneTakesOver) {
    const std::string name = std::string("helicopter-") + GetParam();
    ASSERT_TRUE(LoadIsland("ex5", name));
    TakeOff();
    int wired = 0;
    ASSERT_NO_FATAL_FAILURE(RescueEveryDinosaur([&](sky::GameObject* dino) -> std::function<void()> {
        Watch w = Before(Dino(dino));
        if (!(w.house || w.board || !w.plants.empty() || w.bear)) return nullptr;
        return [this, &wired, w] {
            After(w);
            ++wired;
        };
    }));
    EXPECT_EQ(level->helperCount, 10);
    EXPECT_EQ(wired, 7) << "two houses, a billboard, two plants, two bears";
    std::cerr << name << ": all rescued after " << Now() << " s of game time\n";
    EXPECT_EQ(level->getShortTarget(), nullptr);
    EXPECT_TRUE(FlyIntoTheEndZone(208.0f)) << "the end zone never took over; at x " << HeliPos().x;
    EXPECT_GT(HeliPos().x, 195.0f);
    EXPECT_TRUE(popped) << "no monster popped out";
    EXPECT_TRUE(blown) << "never through the sand wind";
    EXPECT_TRUE(fierce) << "no bear turned fierce";
    EXPECT_TRUE(broken) << "no house fell apart on sight";
    for (auto& l : sky::Log::Last(200))
        if (l.level == sky::LogLevel::Error) ADD_FAILURE() << l.text;
}

// Ten minutes of flying to and fro over the whole island, low, through the sand winds, the stone
// piles, under the arch and past the houses, monsters and bears again and again. The first pass
// sets everything off once: houses and signs break and their pieces are gone 5 s after they fall,
// the arch's stones drop and are cleared where they land, free balloons rise away. From the third
// minute on the world keeps as many objects and bodies as it had then (give or take a sound
// playing), the monsters keep popping out, and nothing is logged as an error.
TEST_F(Ex5, TenMinutesOfPropsLeaveNothingBehind) {
    ASSERT_TRUE(LoadIsland("ex5", "helicopter-ladder1"));
    TakeOff();
    std::size_t lowObj = SIZE_MAX, highObj = 0, lowBody = SIZE_MAX, highBody = 0;
    int pops = 0, passes = 0;
    std::vector<bool> wasIn;
    // The dinosaurs are out of the way: this is about the props.
    for (auto& h : level->helpers) h->SetActive(false);
    bool right = true;
    Press(Vec3(HeliPos().x + 6, 2.5f, 0));
    for (int second = 0; second < 600; ++second) {
        for (int f = 0; f < 60; ++f) {
            if (right && HeliPos().x > 198) {
                right = false;
                ++passes;
            }
            if (!right && HeliPos().x < -5) {
                right = true;
                ++passes;
            }
            Drag(Vec3(HeliPos().x + (right ? 6.0f : -6.0f), 2.5f, 0));
            Frames(1);
        }
        auto monsters = engine.FindObjectsOfType<spriteScript>();
        wasIn.resize(monsters.size(), true);
        for (std::size_t i = 0; i < monsters.size(); ++i) {
            if (wasIn[i] && !monsters[i]->isIn) ++pops;
            wasIn[i] = monsters[i]->isIn;
        }
        if (second >= 120 && second % 30 == 0) {
            lowObj = std::min(lowObj, Objects());
            highObj = std::max(highObj, Objects());
            lowBody = std::min(lowBody, physics->BodyCount());
            highBody = std::max(highBody, physics->BodyCount());
        }
    }
    Release();
    EXPECT_GE(passes, 6) << "across the island and back, again and again";
    EXPECT_LE(highObj - lowObj, 3u) << lowObj << " .. " << highObj;
    EXPECT_LE(highBody - lowBody, 3u) << lowBody << " .. " << highBody;
    EXPECT_GE(pops, 10) << "the monsters pop out every time";
    // Flying low, the helicopter has been into everything that waits for it on the way.
    for (auto* h : engine.FindObjectsOfType<destoryHouse>())
        if (!h->isControl) EXPECT_FALSE(h->isIn) << h->Go().Name() << " never broke";
    for (auto* sd : engine.FindObjectsOfType<shakeDestory>())
        EXPECT_FALSE(sd->Go().GetComponent<destoryHouse>()->isIn) << "the shaking house never fell";
    for (auto* p : engine.FindObjectsOfType<centerStroneScript>()) EXPECT_FALSE(p->isIn) << p->Go().Name() << " never burst";
    for (auto* c : engine.FindObjectsOfType<topStoneTrigger>()) EXPECT_FALSE(c->isIn) << "the arch's stones never fell";
    for (auto* t : engine.FindObjectsOfType<fruitNewScript>()) EXPECT_FALSE(t->isIn) << t->Go().Name() << " kept its fruit";
    for (auto& l : sky::Log::Last(400))
        if (l.level == sky::LogLevel::Error) ADD_FAILURE() << l.text;
    std::cerr << "objects " << lowObj << ".." << highObj << ", bodies " << lowBody << ".." << highBody << ", passes " << passes
              << ", monster pops " << pops << "\n";
}

INSTANTIATE_TEST_SUITE_P(AllHelicopters, Ex5Whole,
                         ::testing::Values("ladder1", "absorb1", "extract1", "ladder2", "ladder3", "line1", "hand1",
                                           "line2", "extract2", "handbox1", "ladder4", "line3"));

} // namespace
