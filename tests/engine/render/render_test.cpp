// Drawing through the software renderer: culling masks, sorting, failed pictures, SVG raster
// sizes, visibility calls, screen passes, the overlay and a golden image of a small scene.
#include "render_fixture.hpp"

#include "engine/render/texture_cache_impl.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

using namespace sky;
using namespace skytest;

namespace {

using RenderTest = RenderFixture;

// A unit is 90 pixels here, so the sprites at x -1 and 1 are centred at pixels 70 and 250. A
// renderer whose layer is masked out counts as culled.
TEST_F(RenderTest, CullingMaskSkipsLayersTheCameraDoesNotSee) {
    Camera* cam = OrthoCamera();
    Sprite("Textures/blue_square.svg", {-1, 0, 0}, {1, 1}, 0);
    Sprite("Textures/red_circle.svg", {1, 0, 0}, {1, 1}, 3);
    cam->cullingMask = ~(1u << 3);
    Draw();
    EXPECT_EQ(render->LastFrame().renderers, 1);
    EXPECT_EQ(render->LastFrame().culled, 1);
    EXPECT_TRUE(Near(Pixel(160 - 90, 90), kBlue)) << Pixel(160 - 90, 90);
    EXPECT_TRUE(Near(Pixel(160 + 90, 90), kBlack)) << Pixel(160 + 90, 90);

    cam->cullingMask = 1u << 3;
    Draw();
    EXPECT_TRUE(Near(Pixel(160 - 90, 90), kBlack));
    EXPECT_TRUE(Near(Pixel(160 + 90, 90), kRed)) << Pixel(160 + 90, 90);
}

TEST_F(RenderTest, OutOfViewRenderersAreCulled) {
    OrthoCamera();
    Sprite("Textures/blue_square.svg", {0, 0, 0});
    Sprite("Textures/blue_square.svg", {5, 0, 0});    // right of the view (it ends at 1.78)
    Sprite("Textures/blue_square.svg", {0, 0, -20});  // behind the camera
    Draw();
    EXPECT_EQ(render->LastFrame().renderers, 1);
    EXPECT_EQ(render->LastFrame().culled, 2);
}

// Each case stacks a red circle and a blue square and reads the centre pixel to see which was
// drawn last. A later sort key counts only when the earlier ones tie.
TEST_F(RenderTest, SortingLayerThenOrderThenDistance) {
    // The list runs from bottom to top: Front covers Default, and Default covers Back.
    render->SetSortingLayers({"Back", "Default", "Front"});
    OrthoCamera();
    struct Case {
        const char* what;
        std::string redLayer;
        int redOrder;
        float redZ;
        std::string blueLayer;
        int blueOrder;
        float blueZ;
        Rgba top;
    };
    // Smaller z is nearer the camera. In "layer beats order" red has order -5 against 10 and still
    // wins, as Front ranks above Default; in "order beats distance" red is 2 units nearer, yet
    // blue's order 1 beats 0.
    const Case cases[] = {
        {"higher order on top", "Default", 1, 0, "Default", 0, 0, kRed},
        {"lower order below", "Default", -1, 0, "Default", 0, 0, kBlue},
        {"layer beats order", "Front", -5, 0, "Default", 10, 0, kRed},
        {"back layer below", "Back", 10, 0, "Default", 0, 0, kBlue},
        {"unknown layer sorts as Default", "Nowhere", 1, 0, "Default", 0, 0, kRed},
        {"nearer on top at equal order", "Default", 0, -1, "Default", 0, 0, kRed},
        {"farther below at equal order", "Default", 0, 2, "Default", 0, 0, kBlue},
        {"order beats distance", "Default", 0, -2, "Default", 1, 0, kBlue},
    };
    for (const Case& k : cases) {
        // Red is made first in each case. On a full tie the later sprite covers the earlier, so a
        // red result cannot come from creation order alone.
        auto* red = Sprite("Textures/red_circle.svg", {0, 0, k.redZ});
        red->sortingLayerName = k.redLayer;
        red->sortingOrder = k.redOrder;
        auto* blue = Sprite("Textures/blue_square.svg", {0, 0, k.blueZ});
        blue->sortingLayerName = k.blueLayer;
        blue->sortingOrder = k.blueOrder;
        Draw();
        EXPECT_TRUE(Near(Pixel(160, 90), k.top)) << k.what << ": " << Pixel(160, 90);
        // Both must be gone before the next case, or its centre pixel could show a sprite left
        // over from this one.
        engine->DestroyImmediate(&red->Go());
        engine->DestroyImmediate(&blue->Go());
    }
}

// The software renderer copies upright sprites as rectangles and sends turned ones as triangles;
// the two paths must still draw in sorting order.
TEST_F(RenderTest, TurnedAndUprightSpritesKeepTheirSortingOrder) {
    OrthoCamera();
    for (bool turnedOnTop : {false, true}) {
        auto* red = Sprite("Textures/red_circle.svg", {0, 0, 0});
        // The turn takes the circle off the upright path; being round and centred, it still covers
        // the centre pixel.
        red->GetTransform().SetLocalEulerAngles({0, 0, 30});
        auto* blue = Sprite("Textures/blue_square.svg", {0, 0, 0});
        red->sortingOrder = turnedOnTop ? 1 : 0;
        blue->sortingOrder = turnedOnTop ? 0 : 1;
        Draw();
        EXPECT_TRUE(Near(Pixel(160, 90), turnedOnTop ? kRed : kBlue)) << "turned on top: " << turnedOnTop << ", "
                                                                       << Pixel(160, 90);
        engine->DestroyImmediate(&red->Go());
        engine->DestroyImmediate(&blue->Go());
    }
}

// Layer, order and distance all tie here, so the sprite created second, the blue one, must end on
// top.
TEST_F(RenderTest, EqualSortKeysDrawInCreationOrder) {
    OrthoCamera();
    Sprite("Textures/red_circle.svg", {0, 0, 0});
    Sprite("Textures/blue_square.svg", {0, 0, 0});
    Draw();
    EXPECT_TRUE(Near(Pixel(160, 90), kBlue));
}

// Get does not return null for these pictures: it hands back a placeholder that reports Missing
// and keeps the path asked for.
TEST_F(RenderTest, FailedPictureWarnsOnceAndDrawsThePlaceholder) {
    for (const char* path : {"Textures/nowhere.svg", "Textures/damaged.svg", "Textures/not_a_picture.svg"}) {
        Log::Reset();
        TexturePtr t = TextureCache::Instance().Get(path, 64, 64);
        ASSERT_TRUE(t) << path;
        EXPECT_TRUE(t->Missing()) << path;
        EXPECT_EQ(t->Source(), path);
        EXPECT_EQ(TextureCache::Instance().NaturalSize(path), Vec2(0, 0));
        TextureCache::Instance().Get(path, 128, 128);
        ASSERT_EQ(Log::Count(LogLevel::Warning), 1u) << path;
        EXPECT_NE(Log::Last(1).front().text.find(path), std::string::npos) << Log::Last(1).front().text;
    }
    // Drawn, it is the magenta and black checks, one unit square.
    OrthoCamera();
    // A size of {0, 0} leaves the size to the picture; a missing one has no natural size, so the
    // sprite falls back to 1 x 1 unit.
    auto* s = Sprite("Textures/nowhere.svg", {0, 0, 0}, {0, 0});
    Draw();
    EXPECT_EQ(s->DrawnSize(), Vec2(1, 1));
    int magenta = 0, black = 0;
    // The square spans x 115 to 205 and y 45 to 135. The grid lies inside it and takes 20 x 20 =
    // 400 samples; asking for more than 100 of each colour leaves room for blended pixels.
    for (int y = 50; y < 130; y += 4)
        for (int x = 120; x < 200; x += 4) {
            Rgba p = Pixel(x, y);
            magenta += Near(p, Rgba{255, 0, 255, 255}, 40);
            black += Near(p, kBlack, 40);
        }
    EXPECT_GT(magenta, 100);
    EXPECT_GT(black, 100);
    // The log was last emptied for not_a_picture.svg, and the 1 is its warning; nowhere.svg had
    // its own in the first round.
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u); // the sprite's draws added no warning
}

TEST_F(RenderTest, PngLoadsThroughResourcesAndBadBytesFromMemoryFail) {
    // A PNG made here: 3 x 2 pixels.
    std::filesystem::create_directories(SKYLIFT_TEST_SCRATCH);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    std::string file = std::string(SKYLIFT_TEST_SCRATCH) + "/tiny.png";
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
    Resources::Instance().SetRoot(SKYLIFT_TEST_SCRATCH);
    TexturePtr t = TextureCache::Instance().Get("tiny", 500, 500); // no extension: .svg, then .png
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->Missing());
    EXPECT_EQ(t->Width(), 3); // a PNG is what it is, whatever size is asked
    EXPECT_EQ(TextureCache::Instance().NaturalSize("tiny"), Vec2(3, 2));

    Log::Reset();
    // Starts the way a PNG does and then ends in junk, so the first bytes alone do not give it
    // away.
    std::vector<unsigned char> junk = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3};
    EXPECT_EQ(TextureCache::Instance().FromMemory("web.png", junk), nullptr);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
    EXPECT_NE(Log::Last(1).front().text.find("web.png"), std::string::npos);
}

// The width asked for is rounded up to a step and the height follows the picture's 2 to 1 shape:
// 120 becomes 128 x 64. Asked without a size, the picture keeps its own 200 x 100.
TEST_F(RenderTest, SvgRastersComeInStepsOfTheSizeDrawnAndAreMadeOnlyWhenDrawn) {
    auto& cache = SdlTextureCache::Get();
    const std::string path = "Textures/arrow.svg"; // 200 x 100
    TexturePtr natural = cache.Get(path);
    EXPECT_EQ(natural->Width(), 200);
    EXPECT_EQ(natural->Height(), 100);
    TexturePtr small = cache.Get(path, 120, 60);
    EXPECT_EQ(small->Width(), 128) << "never larger than the step above the size drawn";
    EXPECT_EQ(small->Height(), 64);
    TexturePtr big = cache.Get(path, 300, 150);
    EXPECT_EQ(big->Width(), 384);
    EXPECT_EQ(big->Height(), 192);
    // A height of 0 leaves the choice to the width. 380 rounds up to 384 and 121 to 128, so both
    // calls return the very textures made above.
    EXPECT_EQ(cache.Get(path, 380, 0), big) << "one raster per step, shared";
    EXPECT_EQ(cache.Get(path, 121, 0), small);
    EXPECT_EQ(cache.Rasterisations(path), 0) << "asking is not drawing";
    EXPECT_FALSE(AsGpu(big)->HasPixels());
    // Surface is what makes the pixels: the count goes from 0 to 1 here, and the second call
    // reuses them.
    ASSERT_NE(AsGpu(big)->Surface(), nullptr);
    EXPECT_EQ(AsGpu(big)->Surface()->w, 384);
    EXPECT_EQ(cache.Rasterisations(path), 1);

    // Through a sprite: zooming the camera in makes it ask for a larger raster.
    natural.reset();
    small.reset();
    big.reset();
    // Starts the count afresh too: the raster made above is not among the 2 expected at the end.
    cache.Clear();
    Camera* cam = OrthoCamera(1);
    auto* s = Sprite(path, {0, 0, 0}, {2, 1});
    Draw(); // 2 units at 90 px per unit: 180 px wide
    EXPECT_EQ(s->CurrentTexture()->Width(), 192);
    cam->orthographicSize = 0.25f; // 360 px per unit: 720 px wide
    Draw();
    EXPECT_EQ(s->CurrentTexture()->Width(), 768);
    EXPECT_EQ(cache.Rasterisations(path), 2);
}

TEST_F(RenderTest, AForgottenPictureIsReadAgainAndOthersStay) {
    auto& cache = SdlTextureCache::Get();
    TexturePtr arrow = cache.Get("Textures/arrow.svg");
    TexturePtr square = cache.Get("Textures/blue_square.svg");
    // The old handle is still held, so its texture lives on: the new one cannot share its address,
    // and the old width can still be read below.
    cache.Forget("Textures/arrow.svg");
    TexturePtr again = cache.Get("Textures/arrow.svg");
    EXPECT_NE(again, arrow) << "read and rasterised again";
    EXPECT_EQ(again->Width(), arrow->Width());
    EXPECT_EQ(cache.Get("Textures/blue_square.svg"), square) << "the rest of the cache is untouched";
}

// Sits on the same object as a renderer and counts the calls it gets, so a test can tell one call
// from a repeated one.
struct Watcher : Component, VisibilityListener {
    int seen = 0, lost = 0;
    void OnBecameVisible() override { ++seen; }
    void OnBecameInvisible() override { ++lost; }
};

// The calls come out of Draw, and only when the answer changes: a second Draw of the same scene
// adds nothing, and three rounds of coming and going end at 3 and 3.
TEST_F(RenderTest, VisibilityCallsFollowTheCameras) {
    OrthoCamera();
    auto* s = Sprite("Textures/blue_square.svg", {0, 0, 0});
    auto* w = s->Go().AddComponent<Watcher>();
    EXPECT_FALSE(s->isVisible());
    Draw();
    Draw();
    EXPECT_EQ(w->seen, 1);
    EXPECT_TRUE(s->isVisible());
    s->GetTransform().SetPosition({10, 0, 0});
    Draw();
    EXPECT_EQ(w->lost, 1);
    EXPECT_FALSE(s->isVisible());
    s->GetTransform().SetPosition({0, 0, 0});
    Draw();
    EXPECT_EQ(w->seen, 2);
    s->SetEnabled(false); // a switched-off renderer is seen by nobody
    Draw();
    EXPECT_EQ(w->lost, 2);
    s->SetEnabled(true);
    Draw();
    // The Watcher is switched off together with the sprite and must still get its call.
    s->Go().SetActive(false);
    Draw();
    EXPECT_EQ(w->seen, 3);
    EXPECT_EQ(w->lost, 3);
}

// Lower depth draws first, so the camera at 5 paints over the one at 1 even though it was created
// first.
TEST_F(RenderTest, CamerasDrawByDepthIntoTheirViewports) {
    Camera* back = OrthoCamera();
    back->backgroundColor = Color{0, 1, 0, 1};
    back->depth = 5;
    Camera* front = OrthoCamera();
    front->depth = 1; // drawn first, so the other covers it
    front->backgroundColor = Color{1, 0, 0, 1};
    Draw();
    EXPECT_TRUE(Near(Pixel(10, 10), Rgba{0, 255, 0, 255}));
    back->rect = {0, 0, 0.5f, 1}; // left half only, no longer covering the right
    Draw();
    EXPECT_TRUE(Near(Pixel(10, 10), Rgba{0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(300, 10), Rgba{255, 0, 0, 255}));
    // Clearing depth alone paints no background, so the green vanishes from the left half and the
    // red beneath shows.
    back->clearFlags = CameraClearFlags::Depth; // draws over what the other left
    Draw();
    EXPECT_TRUE(Near(Pixel(10, 10), Rgba{255, 0, 0, 255}));
}

// Lower numbers run first, whatever the order of adding: 1000 is added before 0 and still runs
// last.
TEST_F(RenderTest, ScreenPassesRunInOrderAndClip) {
    OrthoCamera();
    std::vector<int> ran;
    int late = render->AddScreenPass(1000, [&](ScreenDrawList& s) {
        ran.push_back(1000);
        s.AddRect(nullptr, 0, 0, 50, 50, Color{0, 0, 1, 1});
    });
    render->AddScreenPass(0, [&](ScreenDrawList& s) {
        ran.push_back(0);
        s.AddRect(nullptr, 0, 0, 100, 100, Color{1, 0, 0, 1});
        // Limits drawing to x and y from 60 up to 80, though the next rectangle fills the screen.
        // Nested clips keep only their overlap.
        s.PushClip(60, 60, 20, 20);
        s.AddRect(nullptr, 0, 0, 320, 180, Color{0, 1, 0, 1});
        s.PushClip(0, 0, 10, 10); // no overlap with the clip above: nothing is drawn
        s.AddRect(nullptr, 0, 0, 320, 180, Color{1, 1, 1, 1});
        s.PopClip();
        s.PopClip();
    });
    Draw();
    EXPECT_EQ(ran, (std::vector<int>{0, 1000}));
    EXPECT_TRUE(Near(Pixel(10, 10), Rgba{0, 0, 255, 255}));  // the later pass is on top
    EXPECT_TRUE(Near(Pixel(70, 70), Rgba{0, 255, 0, 255}));  // inside the clip
    EXPECT_TRUE(Near(Pixel(90, 90), Rgba{255, 0, 0, 255}));  // outside it
    EXPECT_TRUE(Near(Pixel(200, 150), kBlack));
    render->RemoveScreenPass(late);
    ran.clear();
    Draw();
    EXPECT_EQ(ran, (std::vector<int>{0}));
}

// A full-screen item stays until it is hidden, while DrawText lasts for a single frame and must be
// called again to be seen again.
TEST_F(RenderTest, OverlayFadeCoversTheFrameAndTextIsImmediate) {
    OrthoCamera();
    Overlay& o = render->GetOverlay();
    int fade = o.ShowFullScreen(nullptr, Color{1, 1, 1, 0.5f});
    Draw();
    EXPECT_TRUE(Near(Pixel(5, 5), Rgba{128, 128, 128, 255}, 3)) << Pixel(5, 5);
    // The same item, found by its number, turns opaque; the text must come out on top of it.
    o.SetFullScreenColor(fade, Color{1, 1, 1, 1});
    TextStyle st;
    st.pixelSize = 30;
    st.color = Color{0, 0, 0, 1};
    Vec2 size = o.DrawText("<color=#FF0000FF>HH</color>", 20, 20, st);
    EXPECT_GT(size.x, 20);
    EXPECT_EQ(o.PendingItems(), 1u);
    Draw();
    EXPECT_EQ(o.PendingItems(), 0u) << "immediate items last one frame";
    EXPECT_TRUE(Near(Pixel(5, 5), Rgba{255, 255, 255, 255}));
    int red = 0;
    for (int y = 20; y < 20 + size.y; ++y)
        for (int x = 20; x < 20 + size.x; ++x) red += Near(Pixel(x, y), Rgba{255, 0, 0, 255}, 10);
    EXPECT_GT(red, 40) << "the tagged text is red over the white fade";
    Draw();
    EXPECT_TRUE(Near(Pixel(30, 35), Rgba{255, 255, 255, 255})) << "text drawn once is gone the next frame";
    o.HideFullScreen(fade);
    Draw();
    EXPECT_TRUE(Near(Pixel(5, 5), kBlack));
}

TEST_F(RenderTest, BadMeshWarnsOnceAndIsNotDrawn) {
    OrthoCamera();
    auto* go = engine->CreateGameObject("Water");
    auto* m = go->AddComponent<MeshRenderer>();
    Mesh mesh;
    mesh.vertices = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    // Three vertices have the indices 0 to 2, so 3 points past the end. The renderer warns with
    // the object's name and leaves the mesh out.
    mesh.triangles = {0, 1, 3};
    m->SetMesh(mesh);
    Draw();
    Draw();
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
    EXPECT_NE(Log::Last(1).front().text.find("Water"), std::string::npos);
    EXPECT_TRUE(Near(Pixel(160, 90), kBlack));
    // Replaced every step, as the water does: the fixed mesh draws.
    m->GetMesh().triangles = {0, 1, 2};
    m->GetMesh().colors = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    // The mesh was edited in place through GetMesh, so the renderer has to be told to look at it
    // again.
    m->MarkMeshChanged();
    Draw();
    EXPECT_TRUE(Near(Pixel(160, 100), Rgba{255, 0, 0, 255}));
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
}

TEST_F(RenderTest, F3TogglesTheWorldDebugPass) {
    OrthoCamera();
    int calls = 0;
    render->AddWorldDebugPass([&](DrawList& d) {
        ++calls;
        Vec3 c[4] = {{-0.2f, -0.2f, 0}, {0.2f, -0.2f, 0}, {0.2f, 0.2f, 0}, {-0.2f, 0.2f, 0}};
        d.AddQuad(nullptr, c, Color{0, 1, 0, 1});
    });
    Draw();
    EXPECT_EQ(calls, 0);
    InputEvent key;
    key.type = InputEvent::Type::Key;
    key.key = "f3";
    engine->Input().Push(key);
    // The key has to be delivered before OnInput runs, since that is where the renderer acts on
    // it.
    engine->Input().Deliver(0);
    render->OnInput();
    EXPECT_TRUE(render->DebugPhysics());
    Draw();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Near(Pixel(160, 90), Rgba{0, 255, 0, 255}));
    // Setting the switch by code works like the key: the next Draw makes no call, and the count
    // stays at 1.
    render->SetDebugPhysics(false);
    Draw();
    EXPECT_EQ(calls, 1);
}

} // namespace
