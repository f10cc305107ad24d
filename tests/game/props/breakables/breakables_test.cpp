// The breakables in a small level with the real ladder1 helicopter and a headless screen, so the
// cameras decide what is seen: the house that falls apart piece by piece when it comes into view
// (its order, timing, layer, kept or destroyed pieces, the dust dying out), the controlled house
// that waits for its signal, the shaking collapse, the jointed sign, the billboard's legs giving
// way, and the kill zone that clears debris but never the helicopter.
#include "../../support/LevelWorld.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_system.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/player/MainCameraZuv.hpp"
#include "game/props/breakables/SceneDestory.hpp"
#include "game/props/breakables/destoryAdv.hpp"
#include "game/props/breakables/destoryHouse.hpp"
#include "game/props/breakables/destoryObjecty.hpp"
#include "game/props/breakables/destoryObjectyAddFroce.hpp"
#include "game/props/breakables/register_breakables.hpp"
#include "game/props/breakables/shakeDestory.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {
using sky::Json;
using sky::Vec3;

class Breakables : public gametest::LevelWorld {
protected:
    Breakables() {
        RegisterBreakablesPropsComponents();
        engine.Input().SetScreenSize({640, 360});
        engine.AddSystem(std::make_unique<sky::RenderSystem>(gametest::HeadlessSurface()));
    }
    ~Breakables() override {
        if (HasFailure())
            for (auto& l : sky::Log::Last(20)) std::cerr << "  log: " << sky::Log::LevelName(l.level) << " " << l.text << "\n";
    }
    void Fly() {
        gametest::LevelPlan plan;
        plan.helicopter = "helicopter-ladder1";
        plan.corners = {{-120, 40, 0}, {120, -60, 0}};
        plan.limits = {60, -80, -140, 140};
        plan.extraObjects.push_back(ArrowCanvas());
        ASSERT_TRUE(LoadLevel(plan));
        TakeOff();
        Hold();
        start = HeliPos();
    }
    void Hold() {
        heli->targetPosition = HeliPos();
        heli->currVel = Vec3(0);
    }
    void Teleport(const Vec3& at) {
        if (heli->m_rigid) heli->m_rigid->SetPosition(sky::Vec2(at.x, at.y));
        heli->GetTransform().SetPosition(at);
        heli->targetPosition = at;
        heli->currVel = Vec3(0);
    }
    sky::GameObject* Place(const std::string& templ, const Vec3& at) {
        sky::GameObject* go = engine.Instantiate(templ, at, sky::Quat(1, 0, 0, 0));
        EXPECT_NE(go, nullptr) << templ;
        return go;
    }
    static sky::GameObject* Find(sky::GameObject* root, const std::string& path) {
        sky::GameObject* go = root;
        std::size_t from = 0;
        while (go && from <= path.size()) {
            std::size_t to = path.find('/', from);
            std::string name = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
            sky::GameObject* next = nullptr;
            for (std::size_t i = 0; i < go->ChildCount(); ++i)
                if (go->Child(i)->Name() == name) next = go->Child(i);
            go = next;
            if (to == std::string::npos) break;
            from = to + 1;
        }
        return go;
    }
    static bool Dynamic(sky::GameObject* go) {
        auto* b = go ? go->GetComponent<sky::Rigidbody2D>() : nullptr;
        return b && b->BodyType() == sky::RigidbodyType2D::Dynamic;
    }
    /// Runs until every named piece of `house` has been let go, noting when each went.
    std::map<std::string, double> WatchDrops(sky::GameObject* house, double seconds) {
        std::map<std::string, double> when;
        sky::Ref<sky::GameObject> pieces(Find(house, "Pieces"));
        RunUntil([&] {
            if (!pieces) return true;
            for (const char* n : {"RoofLeft", "RoofRight", "Walls"})
                if (!when.count(n) && Dynamic(Find(pieces.Get(), n))) when[n] = Now();
            return when.size() == 3;
        }, seconds);
        return when;
    }
    /// One-shots (MgrAudio::MultPlay) of a clip still sounding: each is an object of its own.
    int OneShots(const std::string& clip) {
        int n = 0;
        for (auto* a : engine.FindObjectsOfType<sky::AudioSource>())
            if (a->Go().Name() == "Audio:" + clip && a->IsPlaying()) ++n;
        return n;
    }
    Vec3 start;
};

// --- The house -----------------------------------------------------------------------------------

TEST_F(Breakables, HouseComingIntoViewBreaksASecondLaterRoofFirstWallsLastATenthApart) {
    Fly();
    sky::GameObject* h = Place("breakables/house", start + Vec3(60, -3, 0));
    auto* house = h->GetComponent<destoryHouse>();
    Frames(2);
    ASSERT_EQ(house->destoryHouseList.size(), 3u);
    EXPECT_EQ(house->destoryHouseList.back()->Name(), "Walls");
    EXPECT_TRUE(house->isIn);
    sky::GameObject* pieces = Find(h, "Pieces");
    sky::GameObject* intact = Find(h, "Intact");
    sky::GameObject* dust = Find(h, "Dust");
    Seconds(1.5);
    EXPECT_TRUE(house->isIn) << "out of view it waits";
    EXPECT_FALSE(pieces->ActiveSelf());

    Teleport(start + Vec3(60, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return !house->isIn; }, 1));
    const double seen = Now();
    ASSERT_TRUE(RunUntil([&] { return pieces->ActiveSelf(); }, 1.5));
    EXPECT_NEAR(Now() - seen, 1.0, 0.05);
    EXPECT_FALSE(intact->ActiveSelf());
    EXPECT_TRUE(dust->ActiveSelf());
    EXPECT_EQ(OneShots("roof break"), 1);

    auto when = WatchDrops(h, 1);
    ASSERT_EQ(when.size(), 3u);
    const double roofFirst = std::min(when["RoofLeft"], when["RoofRight"]);
    const double roofSecond = std::max(when["RoofLeft"], when["RoofRight"]);
    EXPECT_NEAR(roofFirst - seen, 1.1, 0.05);
    EXPECT_NEAR(roofSecond - roofFirst, 0.1, 0.04);
    EXPECT_NEAR(when["Walls"] - roofSecond, 0.1, 0.04);
    // Kept pieces: drawn in front, moved to the falling layer.
    for (const char* n : {"RoofLeft", "RoofRight", "Walls"}) {
        sky::GameObject* p = Find(pieces, n);
        EXPECT_EQ(p->Layer(), 23) << n;
        EXPECT_EQ(p->GetComponent<sky::Renderer>()->sortingOrder, 8) << n;
    }
    // The dust makes no new particles 2 s after the break.
    auto* ps = dust->GetComponent<sky::ParticleSystem>();
    EXPECT_GT(ps->startLifetime.y, 0);
    Seconds(2.1);
    EXPECT_EQ(ps->startLifetime, sky::Vec2(0, 0));
    // Nobody asked for them to go: they are all still there much later.
    Seconds(5);
    for (const char* n : {"RoofLeft", "RoofRight", "Walls"}) EXPECT_NE(Find(pieces, n), nullptr) << n;
}

TEST_F(Breakables, RoofPiecesFallInEitherOrderButTheWallsAlwaysLast) {
    Fly();
    int leftFirst = 0, rightFirst = 0;
    for (int i = 0; i < 12; ++i) {
        sky::GameObject* h = Place("breakables/house", start + Vec3(0, -3, 0));
        auto when = WatchDrops(h, 2.5);
        ASSERT_EQ(when.size(), 3u) << "house " << i;
        EXPECT_GT(when["Walls"], std::max(when["RoofLeft"], when["RoofRight"]));
        (when["RoofLeft"] < when["RoofRight"] ? leftFirst : rightFirst)++;
        engine.DestroyImmediate(h);
    }
    // A fair pick of 0 or 1, twelve times: both come up (all the same would be 1 in 2048).
    EXPECT_GT(leftFirst, 0);
    EXPECT_GT(rightFirst, 0);
}

struct GoneCase {
    const char* name;
    std::vector<std::string> notDestoryName;
    std::vector<std::string> gone;
};
class HousePieces : public Breakables, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(HousePieces, FallenPiecesGoFiveSecondsAfterEachFallsOnlyWhenNamed) {
    const GoneCase& c = GetParam();
    Fly();
    sky::GameObject* h = Place("breakables/house", start + Vec3(60, -3, 0));
    auto* house = h->GetComponent<destoryHouse>();
    house->notDestoryName = c.notDestoryName;
    sky::GameObject* pieces = Find(h, "Pieces");
    std::map<std::string, sky::Ref<sky::GameObject>> refs;
    for (const char* n : {"RoofLeft", "RoofRight", "Walls"}) refs[n] = Find(pieces, n);
    Frames(2);
    Teleport(start + Vec3(60, 0, 0));
    auto when = WatchDrops(h, 2.5);
    ASSERT_EQ(when.size(), 3u);
    const double last = when["Walls"];
    // Just before the first one's five seconds, everything is still there.
    RunUntil([&] { return Now() >= std::min(when["RoofLeft"], when["RoofRight"]) + 4.9; }, 6);
    for (auto& [n, r] : refs) EXPECT_TRUE(r) << n;
    RunUntil([&] { return Now() >= last + 5.1; }, 1);
    for (auto& [n, r] : refs) {
        const bool named = std::find(c.gone.begin(), c.gone.end(), n) != c.gone.end();
        EXPECT_EQ(!r, named) << n;
        if (!named) EXPECT_NE(r->GetComponent<sky::Renderer>()->sortingOrder, 8) << n << " is not a kept piece";
    }
}
INSTANTIATE_TEST_SUITE_P(Lists, HousePieces,
                         ::testing::Values(GoneCase{"All", {"ALL"}, {"RoofLeft", "RoofRight", "Walls"}},
                                           GoneCase{"TwoNamed", {"RoofLeft", "Walls"}, {"RoofLeft", "Walls"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Breakables, KeptPiecesBobWithTheTriangleWaveOfGameTime) {
    Fly();
    sky::GameObject* h = Place("breakables/house", start + Vec3(0, -3, 0));
    ASSERT_EQ(WatchDrops(h, 2.5).size(), 3u);
    // One piece alone, high and still, falling through nothing: what it gains beyond gravity is the
    // bobbing, (p - 1) per unit of mass, p running 0 -> 2 -> 0 every 4 s of game time.
    sky::GameObject* pieces = Find(h, "Pieces");
    engine.DestroyImmediate(Find(pieces, "RoofRight"));
    engine.DestroyImmediate(Find(pieces, "Walls"));
    auto* roof = Find(pieces, "RoofLeft")->GetComponent<sky::Rigidbody2D>();
    const float g = sky::Physics2D::Gravity().y * roof->GravityScale();
    auto fallFrom = [&](double from, double to) {
        RunUntil([&] { return std::fmod(Now(), 4.0) >= from && std::fmod(Now(), 4.0) < from + 0.02; }, 4.1);
        roof->SetPosition(sky::Vec2(start.x, start.y + 30));
        roof->SetVelocity(sky::Vec2(0, 0));
        const double t0 = Now();
        const auto steps = sky::Time::FixedStepCount();
        RunUntil([&] { return Now() - t0 >= to - from; }, 4);
        // Gravity over the physics steps that actually ran, not the frames' clock.
        const float stepped = static_cast<float>(sky::Time::FixedStepCount() - steps) * sky::Time::FixedDeltaTime();
        return roof->Velocity().y - g * stepped;
    };
    // p climbs 0 -> 1 over the first second: (p - 1) averages -0.5 there.
    EXPECT_NEAR(fallFrom(0, 1), -0.5f, 0.12f);
    // p goes 1 -> 2 -> 1 over the next two seconds: (p - 1) averages +0.5, gaining 1.
    EXPECT_NEAR(fallFrom(1, 3), 1.0f, 0.12f);
}

TEST_F(Breakables, ControlledHouseWaitsForItsSignalAndBreaksOnlyInView) {
    Fly();
    sky::GameObject* h = Place("breakables/house-controlled", start + Vec3(0, -3, 0));
    auto* house = h->GetComponent<destoryHouse>();
    house->controlDestory = true;  // a stale flag from before it was placed counts for nothing
    sky::GameObject* pieces = Find(h, "Pieces");
    Seconds(3);
    EXPECT_FALSE(house->controlDestory);
    EXPECT_TRUE(house->isIn);
    EXPECT_TRUE(house->isContinue) << "seen, so it is listening";
    EXPECT_FALSE(pieces->ActiveSelf());

    // Told while out of view: nothing until it is seen again.
    Teleport(start + Vec3(80, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return !house->isContinue; }, 1));
    house->controlDestory = true;
    Seconds(3);
    EXPECT_TRUE(house->isIn);
    EXPECT_FALSE(pieces->ActiveSelf());
    Teleport(start);
    ASSERT_TRUE(RunUntil([&] { return !house->isIn; }, 1));
    const double seen = Now();
    ASSERT_TRUE(RunUntil([&] { return pieces->ActiveSelf(); }, 1.5));
    EXPECT_NEAR(Now() - seen, 1.0, 0.05);
    ASSERT_EQ(WatchDrops(h, 1).size(), 3u);

    // Broken once: seen afresh (by another camera, or the same one coming back) it does not break
    // again. Put the intact picture back to see whether anything would hide it a second time.
    sky::GameObject* intact = Find(h, "Intact");
    intact->SetActive(true);
    Teleport(start + Vec3(80, 0, 0));
    Seconds(1);
    Teleport(start);
    Seconds(0.5);
    house->OnBecameVisible();  // what a second camera starting to see it would do
    Seconds(2);
    EXPECT_TRUE(intact->ActiveSelf());
    EXPECT_FALSE(house->isIn);
}

TEST_F(Breakables, HouseWithoutPiecesSwitchesItselfOff) {
    Fly();
    sky::GameObject* go = engine.CreateGameObject("Bare");
    go->GetTransform().SetPosition(start);
    auto* house = go->AddComponent<destoryHouse>();
    Frames(2);
    EXPECT_FALSE(house->Enabled());
    EXPECT_FALSE(house->isIn);
    int warned = 0;
    for (auto& l : sky::Log::Last(50))
        if (l.level == sky::LogLevel::Warning && l.text.find("Bare has no destoryHouseAll") != std::string::npos) ++warned;
    EXPECT_EQ(warned, 1);
}

// --- The shaking collapse ------------------------------------------------------------------------

TEST_F(Breakables, ShakingCollapseShakesTheCameraOnceAndSetsItsHouseOff) {
    Fly();
    sky::GameObject* h = Place("breakables/house-shake", start + Vec3(60, -3, 0));
    auto* shake = h->GetComponent<shakeDestory>();
    auto* house = h->GetComponent<destoryHouse>();
    Frames(2);
    ASSERT_TRUE(shake->cameraCom);
    ASSERT_EQ(shake->destoryCom.Get(), house);
    // The shake moves the camera's rig (its parent) about its resting place and back.
    sky::GameObject* rig = shake->cameraCom->Go().Parent();
    ASSERT_NE(rig, nullptr);
    const Vec3 rest = rig->GetTransform().Position();
    auto moved = [&](double seconds) {
        float most = 0;
        RunUntil([&] {
            most = std::max(most, glm::length(rig->GetTransform().Position() - rest));
            return false;
        }, seconds);
        return most;
    };
    EXPECT_LT(moved(1), 1e-4f) << "no shake before it is seen";
    Teleport(start + Vec3(60, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return shake->isIn; }, 1));
    const double seen = Now();
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("house break"));
    ASSERT_TRUE(RunUntil([&] { return !house->isIn; }, 0.5));
    EXPECT_NEAR(Now() - seen, 0.2, 0.05);
    EXPECT_GT(glm::length(rig->GetTransform().Position() - rest), 1e-3f) << "shaking";
    ASSERT_TRUE(RunUntil([&] { return Find(h, "Pieces")->ActiveSelf(); }, 1.5));
    EXPECT_NEAR(Now() - seen, 1.2, 0.06);
    RunUntil([&] { return Now() - seen >= 2.1; }, 1);
    EXPECT_LT(glm::length(rig->GetTransform().Position() - rest), 1e-3f) << "back at rest after 2 s";
    // Out of view and back: no second shake.
    Teleport(start);
    Seconds(1);
    Teleport(start + Vec3(60, 0, 0));
    Seconds(0.5);
    EXPECT_LT(moved(1), 1e-3f);
}

// --- The jointed sign ----------------------------------------------------------------------------

TEST_F(Breakables, SignDropsItsPartsTwoSecondsAfterItIsSeenAndClearsUp) {
    Fly();
    sky::GameObject* s = Place("breakables/sign", start + Vec3(60, -3, 0));
    auto* sign = s->GetComponent<destoryObjecty>();
    sky::Ref<sky::GameObject> plank(Find(s, "Plank"));
    sky::GameObject* chain = Find(s, "Chain");
    Frames(2);
    ASSERT_EQ(sign->childRigid2D.size(), 2u);
    EXPECT_TRUE(sign->childRigid2D[0]) << "the plank's body";
    EXPECT_FALSE(sign->childRigid2D[1]) << "the chain has none";
    auto* hinge = plank->GetComponent<sky::HingeJoint2D>();
    Teleport(start + Vec3(60, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return sign->isIn == false || Dynamic(plank.Get()); }, 3));
    // Not at once: two seconds after it came into view (seeing happens within a frame or two).
    const double dropped = Now();
    EXPECT_TRUE(Dynamic(plank.Get()));
    EXPECT_FALSE(hinge->Enabled());
    EXPECT_TRUE(chain->ActiveSelf());
    RunUntil([&] { return !chain->ActiveSelf(); }, 2);
    EXPECT_NEAR(Now() - dropped, 1.7, 0.05);
    RunUntil([&] { return !plank; }, 4);
    EXPECT_NEAR(Now() - dropped, 5.0, 0.05);
    EXPECT_FALSE(plank);
}

TEST_F(Breakables, SignWaitsTwoSecondsFromFirstSight) {
    Fly();
    sky::GameObject* s = Place("breakables/sign", start + Vec3(60, -3, 0));
    sky::GameObject* plank = Find(s, "Plank");
    Frames(2);
    Teleport(start + Vec3(60, 0, 0));
    auto* r = s->GetComponent<sky::Renderer>();
    ASSERT_TRUE(RunUntil([&] { return r->isVisible(); }, 1));
    const double seen = Now();
    ASSERT_TRUE(RunUntil([&] { return Dynamic(plank); }, 3));
    EXPECT_NEAR(Now() - seen, 2.0, 0.05);
}

// --- The billboard -------------------------------------------------------------------------------

TEST_F(Breakables, BillboardLosesItsLegsOneAfterTheOtherFallsAndIsGoneBelowTheLevel) {
    Fly();
    // Over nothing, so the board falls all the way.
    sky::GameObject* b = Place("breakables/billboard", start + Vec3(12, -4, 0));
    auto* board = b->GetComponent<destoryAdv>();
    sky::GameObject* left = Find(b, "LeftLeg");
    sky::GameObject* right = Find(b, "RightLeg");
    sky::Ref<sky::GameObject> bill = board->bill;
    Seconds(1);
    const float restingY = bill->GetTransform().Position().y;
    EXPECT_NEAR(restingY, start.y, 0.2f) << "it stands on its legs";
    // The dinosaur starts it on the billboard's own component.
    b->GetComponent<destoryAdv>()->StartRoutine(board->destoryLR());
    const double t0 = Now();
    EXPECT_FALSE(left->ActiveSelf());
    EXPECT_TRUE(right->ActiveSelf());
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("billboard"));
    ASSERT_TRUE(RunUntil([&] { return !right->ActiveSelf(); }, 0.6));
    EXPECT_GE(Now() - t0, 0.29);
    EXPECT_LE(Now() - t0, 0.52);
    ASSERT_TRUE(RunUntil([&] { return !bill; }, 6)) << "destroyed once below -50";
}

// --- The kill zone -------------------------------------------------------------------------------

TEST_F(Breakables, KillZoneClearsDebrisASecondLaterButNeverTheHelicopter) {
    Fly();
    // The zone round the helicopter, and a box of debris dropped into it.
    Place("breakables/killzone", start);
    sky::GameObject* debris = engine.CreateGameObject("Debris");
    debris->GetTransform().SetPosition(start + Vec3(20, 6, 0));
    debris->AddComponent<sky::Rigidbody2D>();
    debris->AddComponent<sky::BoxCollider2D>();
    sky::Ref<sky::GameObject> d(debris);
    sky::Ref<helicopterMove> h(heli);
    double entered = -1;
    ASSERT_TRUE(RunUntil([&] {
        if (entered < 0 && d && d->GetTransform().Position().y < start.y + 2.5f) entered = Now();
        return !d;
    }, 4));
    ASSERT_GT(entered, 0);
    EXPECT_NEAR(Now() - entered, 1.0, 0.1);
    // The helicopter sits in the zone the whole time: neither it nor its body collider nor any
    // ladder link (children with tags of their own) is taken.
    std::vector<sky::Ref<sky::GameObject>> parts;
    for (auto* c : heli->Go().GetComponentsInChildren<sky::Collider2D>(true)) parts.emplace_back(c->GetGameObject());
    ASSERT_GT(parts.size(), 2u);
    Hold();
    Seconds(3);
    ASSERT_TRUE(h);
    for (auto& p : parts) EXPECT_TRUE(p);
}

} // namespace

namespace {

TEST_F(Breakables, TestPushMovesTheBodyOnlyWhileSwitchedOn) {
    Fly();
    sky::GameObject* go = engine.CreateGameObject("Pushed");
    go->GetTransform().SetPosition(start + Vec3(0, 20, 0));
    auto* body = go->AddComponent<sky::Rigidbody2D>();
    body->SetGravityScale(0);
    auto* push = go->AddComponent<destoryObjectyAddFroce>();
    push->froceAdd = sky::Vec2(3, 0);
    Seconds(0.5);
    EXPECT_EQ(body->Velocity(), sky::Vec2(0, 0)) << "off by default";
    push->testAddfroce = true;
    Seconds(1);
    const sky::Vec2 v = body->Velocity();
    EXPECT_GT(v.x, 2.0f) << "pushed to the right";
    EXPECT_NEAR(v.y, 0, 1e-4f);
    push->testAddfroce = false;
    Frames(2);
    const float settled = body->Velocity().x;
    Seconds(1);
    EXPECT_NEAR(body->Velocity().x, settled, 1e-4f) << "no push once switched off";
}

} // namespace
