// Animation sound hooks, the animator that runs while seen, the re-binding of renderers to the
// installed sorting layers, and the editable terrain with its test tool.
#include "props/generic/GenericWorld.hpp"

#include "engine/animation/animator.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/core/random.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/props/generic/AE_Audio.hpp"
#include "game/props/generic/PolygonTerrain.hpp"
#include "game/props/generic/ProceduralInsert.hpp"
#include "game/props/generic/ApplyCustomShader.hpp"

#include <set>

namespace generictest {
namespace {

// Adds the animation fixtures to the generic world, so that scenes can name controllers under
// "Animations/generictest".
class HooksTest : public GenericWorld {
protected:
    HooksTest() {
        // GoogleTest builds a new fixture for each test, but the resources are one shared
        // instance. The function-local static makes the overlay go in once per process.
        static const bool animations = [] {
            sky::Resources::Instance().AddOverlay("Animations/generictest", SKYLIFT_TEST_FIXTURES "/Animations");
            return true;
        }();
        (void)animations;
    }
};

TEST_F(HooksTest, RandomAudioPlaysOneOfTheNamesAndNothingOffScreen) {
    ASSERT_TRUE(LoadScene(sky::Json::array({Seen("Dino", {0, 0, 0}, sky::Json::array({{{"type", "AE_Audio"}}}))})));
    // Visibility comes from the cameras drawing, so the sprite has to have been through a drawn
    // frame before the seen-only hooks will play.
    Frames(1);
    auto* hooks = engine.Find("Dino")->GetComponent<AE_Audio>();
    ASSERT_TRUE(hooks->m_Sprite);
    // A fixed seed makes the 40 picks the same on every run, so the counts below cannot fail by
    // chance.
    sky::Random::InitState(5);
    int a = 0, b = 0;
    for (int i = 0; i < 40; ++i) {
        // No frame runs inside this loop, so earlier copies pile up instead of ending. Only the
        // difference before and after a call tells what that call played.
        int beforeA = Sounding("generic/a"), beforeB = Sounding("generic/b");
        EXPECT_TRUE(hooks->Call("AE_PlayRandomAudio", "generic/a generic/b"));
        int da = Sounding("generic/a") - beforeA, db = Sounding("generic/b") - beforeB;
        ASSERT_EQ(da + db, 1) << "exactly one of the two, as a one-shot copy";
        a += da, b += db;
    }
    // An even pick gives about 20 each. More than 5 of both rules out a hook that sticks to one
    // name of the list.
    EXPECT_GT(a, 5);
    EXPECT_GT(b, 5);
    EXPECT_FALSE(Logged(sky::LogLevel::Warning, "There is no this audio clip"));

    engine.Find("Dino")->GetTransform().SetPosition({40, 0, 0});
    // The renderer learns that it is out of view only when the cameras draw again, so the move
    // alone changes nothing yet.
    Frames(2);
    ASSERT_FALSE(hooks->m_Sprite->isVisible());
    // Copies from the loop above may still be alive. They are counted as the baseline, and since
    // no frame runs from here on, none of them can end between the counts.
    int before = Sounding("generic/a") + Sounding("generic/b");
    for (int i = 0; i < 10; ++i) hooks->AE_PlayRandomAudio("generic/a generic/b");
    hooks->AE_PlayAudio("generic/a");
    hooks->AE_MultPlayAudio("generic/a");
    EXPECT_EQ(Sounding("generic/a") + Sounding("generic/b"), before) << "off screen the seen-only hooks stay quiet";
    // The default hooks do not ask.
    hooks->AE_DefaultMultPlayAudio("generic/b");
    EXPECT_EQ(Sounding("generic/a") + Sounding("generic/b"), before + 1);
}

TEST_F(HooksTest, LoopAndStopHooksDriveTheRegisteredVoice) {
    ASSERT_TRUE(LoadScene(sky::Json::array({Seen("Geyser", {0, 0, 0}, sky::Json::array({{{"type", "AE_Audio"}}}))})));
    auto* hooks = engine.Find("Geyser")->GetComponent<AE_Audio>();
    hooks->AE_PlayLoopAudio("generic/loop");
    Frames(1);
    ASSERT_TRUE(App::MgrAudio()->IsPlaying("generic/loop"));
    EXPECT_TRUE(App::MgrAudio()->GetAudio("generic/loop")->Loop());
    EXPECT_TRUE(hooks->Call("AE_StopAudio", "generic/loop"));
    // No frame runs between the hook and this check: the voice has to be gone as soon as the call
    // returns.
    EXPECT_FALSE(App::MgrAudio()->IsPlaying("generic/loop"));
    EXPECT_FALSE(hooks->Call("AE_Jump", "generic/a")) << "a name that is no hook is left alone";
}

TEST_F(HooksTest, AnimatorEventsReachTheHooksByName) {
    sky::Json comps = sky::Json::array({{{"type", "Animator"}, {"controller", "Animations/generictest/stepper_controller"}}, {{"type", "AE_Audio"}}});
    ASSERT_TRUE(LoadScene(sky::Json::array({Seen("Walker", {0, 0, 0}, comps)})));
    // Each one-shot copy lives for its clip's length: collect every copy made, frame by frame.
    std::set<std::uint64_t> a, b;
    for (int f = 0; f < 126; ++f) { // 2.1 s: two cycles of the walk, two steps heard
        Frames(1);
        // A half-second copy is met in about 30 frames in a row. Collecting instance ids in a set
        // counts it once, where a plain counter would count it every frame.
        engine.ForEachObject([&](sky::GameObject* g) {
            if (g->Name() == "Audio:generic/a") a.insert(g->InstanceId());
            if (g->Name() == "Audio:generic/b") b.insert(g->InstanceId());
        });
    }
    EXPECT_EQ(a.size(), 2u);
    EXPECT_TRUE(b.empty()) << "events of other names are not hooks";
}

TEST_F(HooksTest, AnimatorRunsOnlyWhileSeen) {
    sky::Json comps = sky::Json::array({{{"type", "Animator"}, {"controller", "Animations/generictest/stepper_controller"}}, {{"type", "AutoAnimatorEnable"}}});
    // At x = 30 the object is outside the view of the camera at the origin, so it has never been
    // seen when the first check is made.
    ASSERT_TRUE(LoadScene(sky::Json::array({Seen("Crab", {30, 0, 0}, comps)})));
    sky::GameObject* crab = engine.Find("Crab");
    auto* an = crab->GetComponent<sky::Animator>();
    Frames(1);
    EXPECT_FALSE(an->Enabled()) << "off screen from the first frame";
    crab->GetTransform().SetPosition({0, 0, 0});
    // Time for a camera to draw the object in its new place and for the component to act on that.
    Frames(2);
    EXPECT_TRUE(an->Enabled());
    // The walk's transform clip holds the crab where it was when the animator began, so the view
    // moves away instead.
    MainCamera()->GetTransform().SetPosition({0, 40, -10});
    Frames(2);
    EXPECT_FALSE(an->Enabled());
}

TEST_F(HooksTest, RenderersAreBoundToTheInstalledSortingLayersByName) {
    // The layers go in before the scene is loaded, because the renderers are matched against the
    // installed names when their objects start. "Glow" is left out on purpose.
    render->SetSortingLayers({"Background", "Default", "Front"});
    sky::Json comps = sky::Json::array({{{"type", "MeshRenderer"}, {"sortingLayerName", "Glow"}}, {{"type", "ApplyCustomShader"}}});
    sky::Json sprite = Seen("Sign", {0, 0, 0}, sky::Json::array({{{"type", "ApplyCustomShader"}}}));
    // Index 0 is the SpriteRenderer, as Seen puts it in front of the components it is given.
    sprite["components"][0]["sortingLayerName"] = "Front";
    ASSERT_TRUE(LoadScene(sky::Json::array({Seen("Lamp", {0, 0, 0}, comps), sprite})));
    auto* lamp = engine.Find("Lamp")->GetComponent<ApplyCustomShader>();
    ASSERT_EQ(lamp->m_Materials.size(), 2u) << "the sprite and the mesh";
    // The entries follow the renderers, sprite first. The sprite names no layer and ends on
    // "Default"; the mesh asked for the unknown "Glow" and is noted with an empty name.
    EXPECT_EQ(lamp->m_Shaders, (std::vector<std::string>{"Default", ""}));
    EXPECT_TRUE(Logged(sky::LogLevel::Warning, "sorting layer \"Glow\", which this game does not have"));
    auto* sign = engine.Find("Sign")->GetComponent<ApplyCustomShader>();
    EXPECT_EQ(sign->m_Shaders, (std::vector<std::string>{"Front"}));
    // The warning puts the layer's name in quotes, so the quoted search would catch a complaint
    // about the layer that does exist.
    EXPECT_FALSE(Logged(sky::LogLevel::Warning, "\"Front\""));
}

TEST_F(HooksTest, TerrainToolAddsPointsAndResetsToTheBlock) {
    sky::Json terrain = {{"name", "Terrain"}, {"position", {0, -3, 0}},
                         {"components", sky::Json::array({{{"type", "PolygonTerrain"}, {"points", {{-4, 0}, {4, 0}, {4, -2}, {-4, -2}}}}})}};
    sky::Json tool = {{"name", "Tool"}, {"components", sky::Json::array({{{"type", "ProceduralInsert"}, {"terrain", {{"ref", "Terrain"}, {"component", "PolygonTerrain"}}}}})}};
    ASSERT_TRUE(LoadScene(sky::Json::array({terrain, tool})));
    auto* t = engine.Find("Terrain")->GetComponent<PolygonTerrain>();
    // The scene gives the object only a PolygonTerrain, so the renderer has to come from the
    // terrain itself.
    ASSERT_NE(engine.Find("Terrain")->GetComponent<sky::MeshRenderer>(), nullptr);
    Frames(1);
    // The top edge lies at local y = 0, which is y = -3 in the world, so nothing is at the origin
    // before the click.
    EXPECT_EQ(sky::Physics2D::OverlapPoint({0, 0}), nullptr);
    // A click above the top edge raises a peak there: the ground now reaches (0, 0).
    Press({0, 1, 0});
    Frames(1);
    Release();
    Frames(1);
    ASSERT_EQ(t->points.size(), 5u);
    EXPECT_NEAR(t->points[1].x, 0, 1e-3) << "the point went into the nearest edge, the top";
    EXPECT_NEAR(t->points[1].y, 4, 1e-3) << "relative to the terrain";
    // Five points fill with 5 - 2 = 3 triangles, and each takes three indices.
    EXPECT_EQ(engine.Find("Terrain")->GetComponent<sky::MeshRenderer>()->GetMesh().triangles.size(), 9u);
    // The origin is (0, 3) in the terrain's own space, just under the new peak at (0, 4). A hit
    // shows that the collider was rebuilt along with the mesh.
    sky::Collider2D* hit = sky::Physics2D::OverlapPoint({0, 0});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetGameObject(), engine.Find("Terrain"));

    // A second finger while one is held: back to the plain 32 x 8 block.
    Down(PixelsOf({5, 5, 0}), 1);
    Frames(1);
    Down(PixelsOf({-5, 5, 0}), 2);
    Frames(1);
    Up(PixelsOf({5, 5, 0}), 1);
    Up(PixelsOf({-5, 5, 0}), 2);
    Frames(1);
    EXPECT_EQ(t->points.size(), 4u);
    // The two probes fit a block centred on the terrain at y = -3: it spans x from -16 to 16 and y
    // from -7 to 1. The first lies just inside the upper right corner, the second just above the
    // top.
    EXPECT_NE(sky::Physics2D::OverlapPoint({15.5f, 0.5f}), nullptr);
    EXPECT_EQ(sky::Physics2D::OverlapPoint({0, 1.5f}), nullptr);
}

TEST_F(HooksTest, TerrainThatCannotBeFilledKeepsItsLastShape) {
    sky::Json terrain = {{"name", "Terrain"}, {"components", sky::Json::array({{{"type", "PolygonTerrain"}, {"points", {{0, 0}, {2, 0}, {2, 2}}}}})}};
    ASSERT_TRUE(LoadScene(sky::Json::array({terrain})));
    auto* t = engine.Find("Terrain")->GetComponent<PolygonTerrain>();
    // `auto` takes a copy, so the later comparison is with the mesh as it was and not with the
    // renderer's current one.
    auto mesh = engine.Find("Terrain")->GetComponent<sky::MeshRenderer>()->GetMesh();
    // The edge from (0, 0) to (2, 2) crosses the one from (2, 0) to (0, 2) at (1, 1). Writing to
    // `points` changes nothing visible; the shape is only tried in Build.
    t->points = {{0, 0}, {2, 2}, {2, 0}, {0, 2}}; // a bow tie
    EXPECT_FALSE(t->Build());
    EXPECT_TRUE(Logged(sky::LogLevel::Warning, "keeps its last shape: its edges"));
    EXPECT_EQ(engine.Find("Terrain")->GetComponent<sky::MeshRenderer>()->GetMesh().vertices, mesh.vertices);
    // The collider keeps the old triangle as well, so what is drawn and what is stood on still
    // agree after a refused build.
    EXPECT_EQ(engine.Find("Terrain")->GetComponent<sky::PolygonCollider2D>()->Points().size(), 3u);
    t->points = {{0, 0}, {1, 0}};
    EXPECT_FALSE(t->Build());
    EXPECT_TRUE(Logged(sky::LogLevel::Warning, "it has 2 points"));
}

TEST(PolygonTerrainTriangulate, ConcaveOutlinesFillWithTheirArea) {
    // An L of area 3 and a comb, in both windings.
    std::vector<std::vector<sky::Vec2>> outlines = {
        {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
        {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
    };
    std::vector<float> areas = {3, 11}; // the comb: 5 x 3 less two slots of 1 x 2
    for (std::size_t k = 0; k < outlines.size(); ++k)
        for (bool reversed : {false, true}) {
            // A copy, because reversing works in place and the other winding still needs the
            // outline as written.
            auto o = outlines[k];
            // Both outlines are listed counter-clockwise, so the reversed ones run clockwise. The
            // triangles have to come out counter-clockwise all the same.
            if (reversed) std::reverse(o.begin(), o.end());
            std::vector<int> tris;
            std::string problem;
            ASSERT_TRUE(PolygonTerrain::Triangulate(o, tris, problem)) << problem;
            // A simple outline of n points splits into n - 2 triangles: 4 for the L with its 6
            // points, 10 for the comb with its 12.
            ASSERT_EQ(tris.size(), 3 * (o.size() - 2));
            float area = 0;
            for (std::size_t i = 0; i < tris.size(); i += 3) {
                sky::Vec2 a = o[tris[i]], b = o[tris[i + 1]], c = o[tris[i + 2]];
                // Twice the signed area of the triangle, positive when a, b, c run
                // counter-clockwise.
                float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                EXPECT_GT(cross, 0) << "every triangle counter-clockwise";
                area += cross / 2;
            }
            // The count and the winding would not notice a triangle laid across a notch. The area
            // does, because such a triangle adds ground that the outline leaves out.
            EXPECT_NEAR(area, areas[k], 1e-4);
        }
}

} // namespace
} // namespace generictest
