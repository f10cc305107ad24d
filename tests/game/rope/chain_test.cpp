// Chains drawn as one line, and the clank of a hanging chain when the helicopter brushes it.
#include "rope_world.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/rope/Rope.hpp"

using namespace rope_test;
using sky::Json;
using sky::Vec3;

namespace {

class Chains : public RopeWorld {
protected:
    static Json Segment(const char* name, Vec3 at) {
        return {{"name", name},
                {"position", {at.x, at.y, at.z}},
                {"components", Json::array({{{"type", "SpriteRenderer"}, {"sprite", "Textures/helicopters/shared/rope_link.svg"}}})}};
    }
    sky::GameObject* MakeRope(Json rope) {
        rope["type"] = "Rope";
        Json data = {{"name", "Chain"},
                     {"position", {2, 1, 0}},
                     {"components", Json::array({rope})},
                     {"children", Json::array({Segment("s0", {0, 0, 0}), Segment("s1", {0, -0.5f, 0}), Segment("s2", {0.2f, -1, 0})})}};
        return engine.InstantiateJson(data, "chain");
    }
};

TEST_F(Chains, RopeDrawsItsSegmentsAsOneLineAndGoesWithTheLastOne) {
    ASSERT_TRUE(LoadHelicopter("ladder1"));
    sky::GameObject* go = MakeRope({{"UseLineRenderer", true}, {"Width", 0}, {"RenderOrder", 7},
                                    {"RopeMaterial", "Textures/helicopters/shared/rope_link.svg"}});
    ASSERT_NE(go, nullptr);
    sky::Ref<sky::GameObject> ref(go);
    auto* line = go->GetComponent<sky::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->PositionCount(), 3);
    EXPECT_EQ(line->startWidth, 0.5f) << "no width becomes half a unit";
    EXPECT_EQ(line->endWidth, 0.5f);
    EXPECT_EQ(line->sortingOrder, 7);
    EXPECT_EQ(line->texture.path, "Textures/helicopters/shared/rope_link.svg");
    EXPECT_EQ(line->GetPosition(2), Vec3(2.2f, 0, 0));
    for (auto* s : go->GetComponentsInChildren<sky::SpriteRenderer>(true)) EXPECT_FALSE(s->Enabled());

    // The line follows its segments every frame.
    go->Child(1)->GetTransform().SetPosition(Vec3(5, 5, 0));
    Frames(1);
    EXPECT_EQ(line->GetPosition(1), Vec3(5, 5, 0));

    // Segments go one by one; with the last one gone the rope removes itself on the next frame.
    engine.DestroyImmediate(go->Child(2));
    engine.DestroyImmediate(go->Child(1));
    Frames(1);
    EXPECT_TRUE(ref);
    engine.DestroyImmediate(go->Child(0));
    Frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(Chains, RopeWithoutTheLineLeavesItsSegmentsAlone) {
    ASSERT_TRUE(LoadHelicopter("ladder1"));
    sky::GameObject* go = MakeRope({{"UseLineRenderer", false}});
    sky::Ref<sky::GameObject> ref(go);
    EXPECT_EQ(go->GetComponent<sky::LineRenderer>(), nullptr);
    for (auto* s : go->GetComponentsInChildren<sky::SpriteRenderer>(true)) EXPECT_TRUE(s->Enabled());
    while (go->ChildCount()) engine.DestroyImmediate(go->Child(0));
    Frames(2);
    EXPECT_TRUE(ref) << "only a rope drawn as a line removes itself";
}

// The helicopter flying into a chain's trigger area clanks it; touching it again while the clank
// still sounds does not start it over; once it has ended, a new touch clanks again.
TEST_F(Chains, TheHelicopterBrushingAChainClanksItOnceAtATime) {
    ASSERT_TRUE(LoadHelicopter("line1"));
    Hold();
    Vec3 heliAt = HeliPos();
    Json area = {{"name", "ChainArea"},
                 {"position", {heliAt.x + 4, heliAt.y, 0}},
                 {"components", Json::array({{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {0.5, 3}}},
                                             {{"type", "chainCollider"}}})}};
    ASSERT_NE(engine.InstantiateJson(area, "area"), nullptr);
    auto clank = [&]() -> sky::AudioSource* {
        auto it = App::MgrAudio()->m_Audios.find("chain hit");
        return it == App::MgrAudio()->m_Audios.end() ? nullptr : it->second.Get();
    };
    auto moveTo = [&](float dx) {
        heli->m_rigid->SetPosition(sky::Vec2(heliAt.x + dx, heliAt.y));
        heli->targetPosition = Vec3(heliAt.x + dx, heliAt.y, 0);
        Frames(4);
    };
    EXPECT_EQ(clank(), nullptr);
    moveTo(4); // in
    ASSERT_NE(clank(), nullptr);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("chain hit"));
    double t1 = clank()->Time();
    EXPECT_GT(t1, 0.0);
    moveTo(0); // out and straight back in while it sounds
    moveTo(4);
    ASSERT_TRUE(App::MgrAudio()->IsPlaying("chain hit"));
    EXPECT_GT(clank()->Time(), t1) << "the clank was not started over";
    // Out until it has ended, then in again: a new clank from the start.
    moveTo(0);
    ASSERT_TRUE(RunUntil([&] { return !App::MgrAudio()->IsPlaying("chain hit"); }, 5));
    Seconds(0.5); // past the finished voice's release
    moveTo(4);
    ASSERT_TRUE(App::MgrAudio()->IsPlaying("chain hit"));
    EXPECT_LT(clank()->Time(), t1 + 0.1);

    // Something that is not the helicopter does nothing.
    moveTo(0);
    ASSERT_TRUE(RunUntil([&] { return !App::MgrAudio()->IsPlaying("chain hit"); }, 5));
    sky::GameObject* stone = engine.CreateGameObject("Stone");
    stone->GetTransform().SetPosition(Vec3(heliAt.x + 4, heliAt.y + 5, 0));
    stone->AddComponent<sky::Rigidbody2D>();
    stone->AddComponent<sky::BoxCollider2D>();
    Seconds(1.5);
    EXPECT_FALSE(App::MgrAudio()->IsPlaying("chain hit"));
}

} // namespace
