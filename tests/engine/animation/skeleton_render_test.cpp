// Skeletons through the real render piece: pictures land upright and the right way round, mirrored
// ones too; and the sandbox scene loads and plays with the real loader.
#include "anim_test_support.hpp"

#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"

using namespace sky;
using skytest::LogWatch;

namespace {

// Runs a real Engine with the animation and render systems on a headless platform, so a test can
// draw a frame and check single pixels. SetUp clears the shared caches first, so nothing an
// earlier test loaded is reused.
class SkeletonRenderTest : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 180;
    void SetUp() override {
        Log::SetEcho(false);
        Resources::Instance().SetRoot(SKYLIFT_TEST_FIXTURES);
        ClearSkeletonDataCache();
        ClearAnimatorControllerCache();
        TextureCache::Instance().Clear();
        RegisterRenderComponents();
        RegisterAnimationComponents();
        PlatformOptions o;
        o.headless = true;
        o.width = kW;
        o.height = kH;
        std::string error;
        ASSERT_TRUE(platform.Open(o, error)) << error;
        engine = std::make_unique<Engine>();
        engine->Input().SetScreenSize({kW, kH});
        engine->AddSystem(std::make_unique<AnimationSystem>());
        render = engine->AddSystem(std::make_unique<RenderSystem>(platform));
        // Frame() presents by itself, between the engine's step and the read-back.
        render->SetAutoPresent(false);
    }
    void TearDown() override {
        // The engine owns the RenderSystem, which was handed platform, so it goes before platform
        // closes. The render pointer is not valid after this.
        engine.reset();
        platform.Close();
        TextureCache::Instance().Clear();
    }
    /// One frame, read back; the colour at a pixel as 0xRRGGBB.
    void Frame() {
        engine->Frame(1.0f / 60);
        platform.Present();
        int w = 0, h = 0;
        std::string error;
        ASSERT_TRUE(platform.ReadPixels(pixels, w, h, error)) << error;
    }
    unsigned Pixel(int x, int y) const {
        // Four bytes to a pixel, rows kW wide, top row first: Pixel(190, 75) starts at byte (75 *
        // 320 + 190) * 4 = 96760.
        const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * kW + x) * 4];
        return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
    }

    Platform platform;
    std::unique_ptr<Engine> engine;
    RenderSystem* render = nullptr;
    std::vector<unsigned char> pixels;
};

} // namespace

TEST_F(SkeletonRenderTest, PicturesLandUprightAndMirrorWithTheSkeleton) {
    // A camera showing y -0.5 .. 2.5 and x -2.67 .. 2.67 over 320 x 180 pixels: the rig's box
    // covers x 0 .. 2, y 0.5 .. 1.5 (its quadrants: red, green over blue, yellow).
    auto* cam = engine->CreateGameObject("Camera");
    // The view is 3 units high over 180 pixels, so 60 pixels to a unit, with x 0 at column 160 and
    // y 1 at row 90. Pixel (190, 75) is therefore x 0.5, y 1.25, inside the top left quadrant.
    cam->GetTransform().SetPosition({0, 1, -10});
    auto* c = cam->AddComponent<Camera>();
    c->orthographic = true;
    c->orthographicSize = 1.5f;
    c->backgroundColor = Color{0, 0, 0, 1};
    auto* sa = engine->CreateGameObject("Rig")->AddComponent<SkeletonAnimation>();
    sa->skeletonDataAsset.path = "Animations/rig";
    LogWatch log;
    Frame();
    EXPECT_EQ(Pixel(190, 75), 0xFF0000u) << "top left";
    EXPECT_EQ(Pixel(250, 75), 0x00FF00u) << "top right";
    EXPECT_EQ(Pixel(190, 105), 0x0000FFu) << "bottom left";
    EXPECT_EQ(Pixel(250, 105), 0xFFFF00u) << "bottom right";
    EXPECT_EQ(Pixel(130, 75), 0x000000u);
    EXPECT_TRUE(sa->isVisible());
    // The mirror line is the rig's own x 0, column 160, so column 190 swaps with 130 and 250 with
    // 70. Column 190 must then show the background.
    sa->flipX = true;
    Frame();
    EXPECT_EQ(Pixel(130, 75), 0xFF0000u) << "mirrored: the picture's left is now on the right";
    EXPECT_EQ(Pixel(70, 75), 0x00FF00u);
    EXPECT_EQ(Pixel(70, 105), 0xFFFF00u);
    EXPECT_EQ(Pixel(190, 75), 0x000000u);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(SkeletonRenderTest, SandboxSceneLoadsAndPlays) {
    // Replaces the fixture root from SetUp, and must come before the scene is loaded.
    Resources::Instance().SetRoot(SKYLIFT_TEST_ASSETS);
    LogWatch log;
    ASSERT_TRUE(engine->LoadSceneNow("sandbox/skeleton"));
    // One second of play in fixed steps; nothing reads pixels here, so the engine is stepped
    // directly.
    for (int i = 0; i < 60; ++i) engine->Frame(1.0f / 60);
    auto* waver = engine->Find("Waver")->GetComponent<Animator>();
    EXPECT_TRUE(waver->IsInState("idle"));
    auto* orange = engine->Find("OrangeWaver")->GetComponent<SkeletonAnimation>();
    EXPECT_EQ(orange->CurrentAnimationName(), "wave");
    EXPECT_EQ(orange->SkinName(), "orange");
    Vec3 hand = orange->FindBone("arm").WorldPosition();
    Vec3 star = engine->Find("Star")->GetTransform().Position();
    EXPECT_LT(star.x, hand.x) << "the mirrored arm waves to the left, and the star rides it";
    // Vec2 drops z, so the distance is measured in the picture plane alone.
    EXPECT_NEAR(glm::length(Vec2(star) - Vec2(hand)), 0.75f, 1e-3);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}
