// The creatures a rescue tells: a crocodile guarding a dinosaur dives once that dinosaur is saved,
// and the sea stones a dinosaur waits on shift when it hops off and break their houses the next
// time. Real dinosaurs (the parasaurolophus template) rescued by a real helicopter and its ladder.
#include "dinosaur/dinosaur_world.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/dinosaur/IRescueBreakable.hpp"
#include "game/props/sea/eyuControlScript.hpp"
#include "game/props/sea/register_sea.hpp"
#include "game/props/sea/seaStoneControlScript.hpp"

using namespace dino_test;

namespace {

/// A house the stones can break: it only records being told.
struct RecordingHouse : sky::Component, IRescueBreakable {};

class SeaRescue : public DinoWorld {
protected:
    SeaRescue() { RegisterSeaPropsComponents(); }

    /// Parasaurolophus dinosaurs on the sea stones, each guarded by the crocodile, and the level.
    void Load(const std::vector<std::pair<std::string, Vec3>>& dinos, bool scsLeft) {
        gametest::LevelPlan plan;
        plan.helicopter = "helicopter-ladder1";
        plan.extraObjects.push_back(ArrowCanvas());
        plan.extraObjects.push_back({{"name", "Stones"}, {"template", "sea-seastone"}, {"position", {10, -3.2, 0}}});
        plan.extraObjects.push_back({{"name", "Croc"}, {"template", "sea-crocodile"}, {"position", {4, -2.16, 0}}});
        Json helpers = Json::array();
        for (auto& [name, at] : dinos) {
            plan.extraObjects.push_back({{"name", name},
                                         {"template", "dinosaur-fujielong"},
                                         {"position", Vec(at)},
                                         {"overrides",
                                          {{":dragonHelpControl2.eyuControl", Json::array({{{"ref", "Croc"}}})},
                                           {":dragonHelpControl2.scs", {{"ref", "Stones"}}},
                                           {":dragonHelpControl2.scsLeft", scsLeft}}}});
            helpers.push_back({{"ref", name}});
        }
        plan.controller["helpers"] = helpers;
        ASSERT_TRUE(LoadLevel(plan));
        WatchJumps();
        TakeOff();
        stones = engine.Find("Stones")->GetComponent<seaStoneControlScript>();
        croc = engine.Find("Croc")->GetComponent<eyuControlScript>();
        ASSERT_TRUE(stones && croc);
        ASSERT_EQ(D(dinos[0].first)->eyuControl.size(), 1u);
        ASSERT_EQ(D(dinos[0].first)->scs.Get(), stones);
    }
    /// Rescues the dinosaur and returns when it is saved; `afterJump` runs 0.1 s and two frames
    /// after it left its jump state.
    void Rescue(const std::string& name, const std::function<void()>& afterJump) {
        watched = name;
        last.clear();
        leftJump = false;
        FlyTo(D(name)->GetTransform().Position());
        ASSERT_TRUE(RunUntil([&] { return leftJump; }, 40)) << "stuck in " << State(name);
        ASSERT_TRUE(RunUntil([&] { return Now() - leftAt >= 0.1; }, 1));
        Frames(2);
        afterJump();
        ASSERT_TRUE(RunUntilState("saved", 40, name)) << "stuck in " << State(name);
    }
    /// Watches the dinosaur being rescued, step by step, for the moment it leaves "jump".
    void WatchJumps() {
        engine.OnAfterPhysicsStep([this] {
            if (watched.empty()) return;
            std::string s = State(watched);
            if (last == "jump" && s != "jump" && !leftJump) {
                leftJump = true;
                leftAt = Now();
            }
            last = s;
        });
    }
    std::string watched, last;
    bool leftJump = false;
    double leftAt = 0;
    seaStoneControlScript* stones = nullptr;
    eyuControlScript* croc = nullptr;
};

TEST_F(SeaRescue, TheHopShiftsAStoneAndTheSavedDinosaurSendsTheCrocodileDown) {
    Load({{"Fuji", {10, -2, 0}}}, true);
    sky::GameObject* left = stones->leftStone.Get();
    sky::GameObject* right = stones->rightStone.Get();
    sky::GameObject* dust = stones->stoneLizi.Get();
    const Vec3 leftAt = left->GetTransform().LocalPosition(), rightAt = right->GetTransform().LocalPosition();
    EXPECT_FALSE(dust->ActiveSelf());
    Seconds(2);
    EXPECT_FALSE(croc->isEnd);
    EXPECT_EQ(croc->mSkele->CurrentAnimationName(0), "zhangzui");

    Rescue("Fuji", [&] {
        EXPECT_NEAR(left->GetTransform().LocalPosition().x, leftAt.x - 0.07f, 1e-4f) << "scsLeft: the left stone";
        EXPECT_EQ(right->GetTransform().LocalPosition(), rightAt);
        EXPECT_TRUE(stones->isCanDestory);
        EXPECT_TRUE(dust->ActiveSelf());
        EXPECT_FALSE(croc->isEnd) << "not before the dinosaur is saved";
    });
    Frames(1);
    EXPECT_TRUE(croc->isEnd);
    // Within 0.4 s the crocodile notices, blinks and, later, ducks and sinks.
    ASSERT_TRUE(RunUntil([&] { return croc->isBreak; }, 0.5));
    EXPECT_EQ(croc->mSkele->CurrentAnimationName(0), "huxizhayan");
    ASSERT_TRUE(RunUntil([&] { return croc->mSkele->CurrentAnimationName(0) == "xiaqian"; }, 2.1));
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("crocodile_diving"));
    const float y0 = croc->GetTransform().LocalPosition().y;
    Seconds(6);
    EXPECT_LT(croc->GetTransform().LocalPosition().y, y0 - 1.0f) << "sinking towards -5";
    EXPECT_GT(croc->waterFront->GetTransform().LocalPosition().y, 3.0f) << "the water in front rises to 3.4";
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}

TEST_F(SeaRescue, TheSecondHopOffTheStonesBreaksTheirHouses) {
    Load({{"Fuji1", {9.4f, -2, 0}}, {"Fuji2", {11, -2, 0}}}, false);
    sky::GameObject* houseObject = engine.CreateGameObject("House");
    auto* house = houseObject->AddComponent<RecordingHouse>();
    stones->dh = {sky::Ref<sky::Component>(house)};
    sky::GameObject* right = stones->rightStone.Get();
    const float rightX = right->GetTransform().LocalPosition().x;

    Rescue("Fuji1", [&] {
        EXPECT_NEAR(right->GetTransform().LocalPosition().x, rightX + 0.07f, 1e-4f) << "not scsLeft: the right stone";
        EXPECT_TRUE(stones->isCanDestory);
        EXPECT_FALSE(house->controlDestory);
    });
    Rescue("Fuji2", [&] {
        EXPECT_TRUE(house->controlDestory);
        EXPECT_NEAR(right->GetTransform().LocalPosition().x, rightX + 0.07f, 1e-4f) << "no second shift";
    });
}

} // namespace
