// GameController: the creation step (start height per variant, end entries, carrying slot, hand-over
// to cameras and dinosaurs, the fade-in), a level that already holds a helicopter, the music, and
// the two queries: the collider under the finger and the nearest waiting dinosaur.
#include "game/player/ArrowMove.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/MainCameraZuv.hpp"

#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/content/FadeScene.hpp"

#include "player_world.hpp"

#include <string>
#include <vector>

using namespace player_test;
using sky::Vec2;
using sky::Vec3;

namespace {

// Adds builders for the JSON that PlayerWorld turns into a level. Tests that need something before
// or during the load set chooseHelicopter and load the scene themselves; the others go through
// LoadLevel and then use its level and heli.
class Controller : public PlayerWorld {
protected:
    // The fsm text decides whether getShortTarget counts the dinosaur: "idle" is waiting, while
    // "help", "saved" and "finished" are not. The position is a world position, as the object has
    // no parent.
    static sky::Json Dino(const std::string& name, Vec3 at, const std::string& fsm = "idle") {
        return {{"name", name},
                {"tag", "Helper"},
                {"position", Vec(at)},
                {"components", sky::Json::array({{{"type", "TestDinosaur"}, {"fsm", fsm}},
                                                 {{"type", "CircleCollider2D"}, {"radius", 0.5}}})}};
    }
    static std::vector<sky::Vec3> Twelve(float x) {
        std::vector<sky::Vec3> v;
        for (int i = 0; i < 12; ++i) v.push_back({x + i, 10.0f * i, 0});
        return v;
    }
};

TEST_F(Controller, Line1StartsAtHeight3p04WithItsSlotAndEndEntries) {
    LevelPlan plan;
    plan.born = {1, 2, 0};
    // The four heights all differ, so the slot's final place tells which entry was read: -2.5 is
    // the one at index 1.
    plan.controller["savePostionInScene"] = {{0, -1, 0}, {0, -2.5, 0}, {0, -3, 0}, {0, -3.5, 0}};
    sky::Json targets = sky::Json::array(), ends = sky::Json::array();
    // Each entry carries its own index, so a wrong pick shows up as a number. Index 5 gives the
    // target (105, 5, 0) and the end position 205, and both lists must be read at the same index.
    for (int i = 0; i < 12; ++i) {
        targets.push_back({100 + i, i, 0});
        ends.push_back(200 + i);
    }
    plan.controller["endTargetPosition"] = targets;
    plan.controller["endPosition"] = ends;
    ASSERT_TRUE(LoadLevel(plan));
    EXPECT_EQ(level->helicopterName, "fixture/helicopter-line1");
    // The start point lies at y = 2 and this variant is raised by 1.04, which makes 3.04.
    EXPECT_NEAR(HeliPos().y, 3.04f, 1e-5f);
    EXPECT_NEAR(level->bornObject->GetTransform().Position().y, 3.04f, 1e-5f) << "the start point itself moves";
    EXPECT_EQ(heli->targetPosition, level->bornObject->GetTransform().Position());
    EXPECT_EQ(heli->savePosition->GetTransform().LocalPosition(), Vec3(0, -2.5f, 0));
    EXPECT_EQ(level->realendTargetPosition, Vec3(105, 5, 0));
    EXPECT_EQ(level->realendPosition, 205.0f);
    EXPECT_EQ(heli->state, helicopterState::stop);
    EXPECT_EQ(level->mainPlayer.Get(), &heli->Go());
}

TEST_F(Controller, ShortListsLeaveTheirEntriesAlone) {
    struct Case {
        const char* name;
        sky::Json controller;
        bool bornPoint;
        float y; // the helicopter's height: the start point at 2, raised 1.04 for line1
    };
    // Each list is one entry short of what the controller needs: eleven instead of twelve, or
    // three instead of four. A short start list also drops the 1.04 raise, so the first case
    // expects 2.0, while the cases that leave that list alone still expect 3.04.
    const Case cases[] = {
        {"eleven start entries: no start height", {{"bornPositionInScene", sky::Json::array({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}})}}, true, 2.0f},
        {"eleven end entries: end entries stay zero",
         {{"endTargetPosition", sky::Json::array({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}})},
          {"endPosition", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}},
         true, 3.04f},
        {"three slots: the slot keeps its template place", {{"savePostionInScene", {{0, 5}, {0, 5}, {0, 5}}}}, true, 3.04f},
        {"no start point: stays where the template puts it", sky::Json::object(), false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPlan plan;
        plan.born = {0, 2, 0};
        plan.controller = c.controller;
        // LoadSceneFromJson is called directly here, so the chosen variant has to be set by hand.
        // It must be in place before the load, because the checks read the finished helicopter
        // straight afterwards, with no frame in between.
        App::MgrData()->chooseHelicopter = plan.helicopter;
        sky::Json scene = LevelJson(plan);
        // The object stays in the scene under its name and loses only its tag, so a lookup by name
        // would still find it and the expected height of 0 would fail.
        if (!c.bornPoint)
            for (auto& o : scene["objects"])
                if (o["name"] == "born") o["tag"] = "Untagged";
        ASSERT_TRUE(engine.LoadSceneFromJson(scene, "level"));
        // Fetched again in each pass, because every load builds another controller and pointers
        // from the pass before must not be reused.
        auto* gc = GameController::_instance.Get();
        auto* h = gc->helicopterCom.Get();
        ASSERT_NE(h, nullptr);
        EXPECT_NEAR(h->GetTransform().Position().y, c.y, 1e-5f);
        EXPECT_EQ(gc->realendTargetPosition, Vec3(0));
        EXPECT_EQ(gc->realendPosition, 0.0f);
        // Checked in all four cases. In the case with three slots the entries say y = 5, so
        // reading even one of them would move the slot away from -1.
        EXPECT_EQ(h->savePosition->GetTransform().LocalPosition(), Vec3(0, -1, 0));
    }
}

TEST_F(Controller, HandsTheHelicopterToCamerasAndEveryDinosaurThenFadesIn) {
    std::vector<std::string> order;
    // The dinosaurs write their names through this static pointer during the load, so it has to be
    // set before the scene is built.
    TestDinosaur::order = &order;
    LevelPlan plan;
    plan.extraObjects = {Dino("d1", {10, 0, 0}), Dino("d2", {-10, 0, 0}), Dino("d3", {20, 0, 0})};
    plan.extraObjects.push_back({{"name", "aircraft"}});
    // The list order d2, d1, d3 differs from the order of the objects in the scene, so the
    // recorded names show that the hand-over follows the helpers list.
    plan.controller["helpers"] = {{{"ref", "d2"}}, {{"ref", "d1"}}, {{"ref", "d3"}}};
    plan.controller["BGM"] = "helicopter_music";
    App::MgrData()->chooseHelicopter = plan.helicopter;
    ASSERT_TRUE(engine.LoadSceneFromJson(LevelJson(plan), "level"));
    // The vector is local to this test. Clearing the pointer keeps later dinosaurs from writing
    // into it after it is gone.
    TestDinosaur::order = nullptr;
    auto* gc = GameController::_instance.Get();
    EXPECT_EQ(order, (std::vector<std::string>{"d2", "d1", "d3"}));
    auto* d1 = engine.Find("d1")->GetComponent<TestDinosaur>();
    EXPECT_EQ(d1->helicopter.Get(), gc->mainPlayer.Get());
    EXPECT_EQ(d1->helicopterCom, gc->helicopterCom.Get());
    for (const char* tag : {"MainCamera", "LateCamera"}) {
        auto* zuv = engine.FindWithTag(tag)->GetComponent<MainCameraZuv>();
        EXPECT_TRUE(zuv->isInit) << tag;
        EXPECT_EQ(zuv->helicopterCom.Get(), gc->helicopterCom.Get()) << tag;
    }
    EXPECT_EQ(gc->endObject.Get(), engine.Find("aircraft")) << "no \"end\" tag: the object named aircraft";
    EXPECT_NE(gc->fingerHelper.Get(), nullptr);

    // First frame: music; 0.3 s after the hand-over the scene fades in.
    gc->helperCount = 7;
    Frames(1);
    // The 7 was planted before the frame, so a 0 here proves that the first frame resets the count
    // and that it is not just the initial value.
    EXPECT_EQ(gc->helperCount, 0);
    auto* audio = App::MgrAudio();
    ASSERT_NE(audio->GetAudio("helicopter_music"), nullptr);
    EXPECT_TRUE(audio->GetAudio("helicopter_music")->Loop());
    EXPECT_TRUE(audio->IsPlaying("helicopter_music"));
    // One frame plus 0.2 s is still short of the 0.3 s delay, and the next 0.2 s go past it. A
    // FadeScene may already exist at this point, so the first check only rules out direction -1.
    Seconds(0.2);
    EXPECT_TRUE(!FadeScene::_Fade || FadeScene::_Fade->m_Dir != -1);
    Seconds(0.2);
    ASSERT_TRUE(FadeScene::_Fade);
    EXPECT_EQ(FadeScene::_Fade->m_Dir, -1.0f);
}

TEST_F(Controller, ALevelWithAHelicopterAlreadyInItUsesIt) {
    LevelPlan plan;
    // The placed helicopter starts in "fly", whereas one made by the controller starts in "stop".
    // The state therefore shows that the creation step left the placed one as it was.
    plan.extraObjects.push_back({{"name", "Placed"},
                                 {"tag", "Player"},
                                 {"position", {5, 5, 0}},
                                 {"components", sky::Json::array({{{"type", "helicopterMove"}, {"state", "fly"}}})}});
    // A variant is chosen all the same, so the object tagged Player is what keeps a second
    // helicopter from being made.
    App::MgrData()->chooseHelicopter = plan.helicopter;
    ASSERT_TRUE(engine.LoadSceneFromJson(LevelJson(plan), "level"));
    auto* gc = GameController::_instance.Get();
    EXPECT_EQ(gc->mainPlayer.Get(), engine.Find("Placed"));
    EXPECT_EQ(engine.FindObjectsOfType<helicopterMove>().size(), 1u) << "no second helicopter";
    EXPECT_EQ(engine.Find("Placed")->GetComponent<helicopterMove>()->state, helicopterState::fly);
    // The name is filled only when the controller makes the helicopter itself; compare the first
    // test, where it holds the variant's name.
    EXPECT_EQ(gc->helicopterName, "");
}

TEST_F(Controller, ShortTargetIsTheNearestWaitingDinosaur) {
    ASSERT_TRUE(LoadLevel());
    // Read once and used for all three offsets. No frame runs in this test after that, so the
    // helicopter cannot drift and spoil the equal distances.
    Vec3 h = HeliPos();
    auto make = [&](const char* name, Vec3 offset, const char* fsm = "idle") {
        auto* go = engine.CreateGameObject(name);
        go->GetTransform().SetPosition(h + offset);
        go->AddComponent<TestDinosaur>()->fsm = fsm;
        return go;
    };
    // Distances 5, 3 and 3 (the z difference does not count).
    auto* a = make("a", {5, 0, 0});
    auto* b = make("b", {0, -3, 4});
    auto* c = make("c", {-3, 0, 0});
    level->helpers = {a, b, c};
    // With z counted, b would be 5 away (3 and 4 at right angles) and c would win with 3. So b as
    // the answer proves both the flat distance and the rule for ties.
    EXPECT_EQ(level->getShortTarget(), b) << "on equal distances the earlier one stays";
    // The list of waiting dinosaurs is built anew by each getShortTarget call, not added to: it
    // holds 3 here, then 2 and in the end none. Its size is only up to date after a call.
    EXPECT_EQ(level->activeSelfHelper.size(), 3u);

    b->GetComponent<TestDinosaur>()->fsm = "help";
    EXPECT_EQ(level->getShortTarget(), c);
    EXPECT_EQ(level->activeSelfHelper.size(), 2u);
    c->GetComponent<TestDinosaur>()->fsm = "saved";
    EXPECT_EQ(level->getShortTarget(), a) << "one waiting: that one";
    a->GetComponent<TestDinosaur>()->fsm = "finished";
    EXPECT_EQ(level->getShortTarget(), nullptr);
    EXPECT_TRUE(level->activeSelfHelper.empty());
    // A dinosaur that is gone, or an object without a controller, never counts.
    level->helpers.push_back(engine.CreateGameObject("plain"));
    level->helpers.push_back(sky::Ref<sky::GameObject>());
    EXPECT_EQ(level->getShortTarget(), nullptr);
}

TEST_F(Controller, InputObjectUnderTheFingerByLayer) {
    ASSERT_TRUE(LoadLevel());
    TakeOff();
    heli->state = helicopterState::locked; // keep it where it is
    // Makes a collider of one unit on the given layer. The layer is what decides which of the two
    // getInputObject rays can hit it.
    auto box = [&](const char* name, Vec3 at, int layer) {
        auto* go = engine.CreateGameObject(name);
        go->GetTransform().SetPosition(at);
        go->SetLayer(layer);
        go->AddComponent<sky::BoxCollider2D>()->SetSize({1, 1});
        return go;
    };
    // A collider on another layer: seen by the all-layers ray only; the ignore-ray layer never.
    Vec3 spot = HeliPos() + Vec3(6, 2, 0);
    auto* other = box("other", spot, 3);
    Press(spot);
    Frames(2);
    ASSERT_NE(level->getInputObject(false), nullptr);
    EXPECT_EQ(&level->getInputObject(false)->Go(), other);
    // Passing true narrows the ray: layer 3 is missed here, while the same box is hit below once
    // it is on layer 0.
    EXPECT_EQ(level->getInputObject(true), nullptr);
    other->SetLayer(2);
    Frames(1);
    EXPECT_EQ(level->getInputObject(false), nullptr);
    other->SetLayer(0);
    Frames(1);
    EXPECT_EQ(&level->getInputObject(true)->Go(), other);
    // Tap handlers ask after the finger is lifted: the answer is still what was under it, however
    // many physics steps have passed since.
    Release();
    Frames(5);
    ASSERT_NE(level->getInputObject(true), nullptr);
    EXPECT_EQ(&level->getInputObject(true)->Go(), other);
    // A touch elsewhere moves the point.
    auto* second = box("second", HeliPos() + Vec3(-5, 1, 0), 0);
    Press(second->GetTransform().Position());
    Frames(2);
    // Lifted before asking, so the answer has to come from the remembered point of this second
    // touch and not from the first box, which is still in the scene.
    Release();
    Frames(2);
    ASSERT_NE(level->getInputObject(false), nullptr);
    EXPECT_EQ(&level->getInputObject(false)->Go(), second);
}

} // namespace
