// Values no screen can show never reach SDL: a sprite blown up 10,000 times and turned, a camera
// zoomed in 10,000 times, a skeleton whose curve throws a bone out to 2^31, and points that are
// not numbers at all. SDL's software triangle filler crashed on each of these.
#include "render_fixture.hpp"

#include "engine/animation/animation.hpp"
#include "engine/animation/animation_system.hpp"

#include <cmath>
#include <limits>

using namespace sky;
using namespace skytest;

namespace {

class DrawSafetyTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterAnimationComponents();
        ClearSkeletonDataCache();
        engine->AddSystem(std::make_unique<AnimationSystem>());
    }
    SpriteRenderer* TurnedSquare(Vec3 scale, float degrees) {
        auto* s = Sprite("Textures/blue_square.svg", {0, 0, 0}, {1, 1});
        s->GetTransform().SetLocalScale(scale);
        s->GetTransform().SetLocalEulerAngles({0, 0, degrees});
        return s;
    }
};

// A quad whose corners the caller sets, in world units.
struct RawQuad : Renderer {
    Vec3 corners[4];
    void Draw(DrawList& out) override { out.AddQuad(nullptr, corners, Color{1, 0, 0, 1}); }
    void WorldBounds(Vec3& mn, Vec3& mx) const override {
        mn = Vec3(-1, -1, 0);
        mx = Vec3(1, 1, 0);
    }
};

TEST_F(DrawSafetyTest, HugeTurnedSpritesAndDeepZoomAreDrawnAsTheScreenShowsThem) {
    struct Case {
        const char* what;
        Vec3 scale;
        float degrees;
        float orthographicSize;
    };
    const Case cases[] = {
        {"a sprite scaled 10,000x and turned 30 degrees", {10000, 10000, 1}, 30, 1},
        {"orthographicSize 0.0001 with a turned sprite", {1, 1, 1}, 30, 0.0001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine = std::make_unique<Engine>();
        engine->Input().SetScreenSize({kW, kH});
        render = engine->AddSystem(std::make_unique<RenderSystem>(platform));
        OrthoCamera(c.orthographicSize);
        TurnedSquare(c.scale, c.degrees);
        Log::Reset();
        Draw();
        // The square fills the whole view in its own colour, and nothing was refused.
        for (auto [x, y] : {std::pair{0, 0}, {kW / 2, kH / 2}, {kW - 1, kH - 1}, {kW - 1, 0}})
            EXPECT_TRUE(Near(Pixel(x, y), kBlue, 12)) << x << "," << y << " " << Pixel(x, y);
        EXPECT_EQ(render->LastFrame().refused, 0);
        EXPECT_EQ(render->LastFrame().renderers, 1);
        EXPECT_LT(render->LastFrame().triangles, 64) << "cut to the screen, not multiplied";
        EXPECT_GT(render->LastFrame().triangles, 0);
    }
}

TEST_F(DrawSafetyTest, AnUprightPictureFarLargerThanTheScreenIsCutWhereItsTexelsAre) {
    // The arrow picture: green left half, dark right half. Blown up 40 times the halves meet at
    // the middle of the screen, and still do when the picture is mirrored.
    OrthoCamera(1);
    auto* s = Sprite("Textures/arrow.svg", {0, 0, 0}, {2, 1});
    s->GetTransform().SetLocalScale({40, 40, 1});
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "as drawn");
        s->flipX = mirrored;
        Draw();
        Rgba green{0x20, 0xc0, 0x40, 255}, dark{0x30, 0x30, 0x30, 255};
        EXPECT_TRUE(Near(Pixel(kW / 2 - 6, kH / 2), mirrored ? dark : green, 12)) << Pixel(kW / 2 - 6, kH / 2);
        EXPECT_TRUE(Near(Pixel(kW / 2 + 6, kH / 2), mirrored ? green : dark, 12)) << Pixel(kW / 2 + 6, kH / 2);
        EXPECT_TRUE(Near(Pixel(2, 2), mirrored ? dark : green, 12));
        EXPECT_TRUE(Near(Pixel(kW - 3, kH - 3), mirrored ? green : dark, 12));
    }
}

TEST_F(DrawSafetyTest, ASkeletonCurveOfTwoToThe31IsCutToTheScreen) {
    OrthoCamera(1);
    auto* go = engine->CreateGameObject("rig");
    auto* sa = go->AddComponent<SkeletonAnimation>();
    sa->skeletonDataAsset.path = "Animations/huge_curve";
    sa->animationName = "grow";
    sa->loop = true;
    // Every frame of the curve's second is drawn (its climb passes through values SDL crashed on).
    for (int i = 0; i < 75; ++i) {
        engine->Frame(1.0f / 60);
        EXPECT_EQ(render->LastFrame().refused, 0);
    }
    Draw();
    EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), kBlue, 12)) << Pixel(kW / 2, kH / 2);
}

TEST_F(DrawSafetyTest, PointsThatAreNotNumbersAreLeftOutWithOneWarning) {
    OrthoCamera(1);
    auto* good = Sprite("Textures/red_circle.svg", {0.5f, 0, 0}, {0.5f, 0.5f});
    (void)good;
    auto* bad = engine->CreateGameObject("broken")->AddComponent<RawQuad>();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    bad->corners[0] = {-1, -1, 0};
    bad->corners[1] = {nan, -1, 0};
    bad->corners[2] = {1, inf, 0};
    bad->corners[3] = {-1, 1, 0};
    Log::Reset();
    Draw();
    Draw();
    EXPECT_EQ(render->LastFrame().refused, 2) << "both triangles of the broken quad";
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u) << "one warning, not one a frame";
    EXPECT_NE(Log::Last(1).front().text.find("broken"), std::string::npos) << "it names the object";
    EXPECT_TRUE(Near(Pixel(kW / 2 + 45, kH / 2), kRed, 12)) << "the rest of the frame is drawn";
}

} // namespace
