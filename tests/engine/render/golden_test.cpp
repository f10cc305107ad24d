// A small scene drawn headless and compared with a stored picture, channel by channel. When it
// differs, the frame drawn is written beside the test program (golden_scene_actual.png) so the
// change can be looked at and, if intended, copied over the fixture.
#include "render_fixture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

using namespace sky;
using namespace skytest;

namespace {

using GoldenTest = RenderFixture;

// Lays out a fixed scene in which each object exercises a different drawing path. The main camera
// sees 2 units of height, and 2 * 320 / 180, about 3.56, of width, so x has to stay within about
// -1.78 to 1.78 to show. Moving or recolouring anything here makes the stored picture out of date.
void BuildScene(Engine& e) {
    auto* camGo = e.CreateGameObject("Main");
    camGo->GetTransform().SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 1;
    cam->backgroundColor = Color{0.55f, 0.75f, 0.95f, 1};

    auto sprite = [&](const char* path, Vec3 pos, Vec2 size, int order) {
        auto* go = e.CreateGameObject(path);
        go->GetTransform().SetPosition(pos);
        auto* s = go->AddComponent<SpriteRenderer>();
        s->SetSprite(path);
        s->size = size;
        s->sortingOrder = order;
        return s;
    };
    sprite("Textures/arrow.svg", {-1.0f, 0.4f, 0}, {1.6f, 0.8f}, 0);
    auto* flipped = sprite("Textures/arrow.svg", {1.1f, 0.55f, 0}, {0.8f, 0.4f}, 0);
    flipped->flipX = true;
    flipped->flipY = true;
    sprite("Textures/blue_square.svg", {0.2f, -0.5f, 0}, {0.7f, 0.7f}, 1);
    // Half transparent and overlapping the square before it: the circle spans x 0.1 to 0.8, the
    // square -0.15 to 0.55. With order 2 over 1 the blend shows in the picture, so both sorting
    // and alpha are covered.
    auto* tinted = sprite("Textures/red_circle.svg", {0.45f, -0.3f, 0}, {0.7f, 0.7f}, 2);
    tinted->color = Color{1, 1, 1, 0.5f};
    auto* turned = sprite("Textures/blue_square.svg", {-0.3f, -0.45f, 0}, {0.4f, 0.4f}, 0);
    turned->GetTransform().SetEulerAngles({0, 0, 30});

    auto* meshGo = e.CreateGameObject("Mesh");
    meshGo->GetTransform().SetPosition({-1.3f, -0.6f, 0});
    auto* m = meshGo->AddComponent<MeshRenderer>();
    Mesh mesh;
    mesh.vertices = {{-0.3f, -0.3f, 0}, {0.3f, -0.3f, 0}, {0, 0.3f, 0}};
    // One pure colour per corner, so the blending of colours across the triangle shows up in the
    // comparison.
    mesh.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    mesh.triangles = {0, 1, 2};
    m->SetMesh(mesh);

    auto* lineGo = e.CreateGameObject("Line");
    auto* line = lineGo->AddComponent<LineRenderer>();
    line->positions = {{-1.7f, 0.9f, 0}, {-0.9f, 0.75f, 0}, {-0.1f, 0.9f, 0}, {0.7f, 0.75f, 0}};
    line->startWidth = 0.04f;
    line->endWidth = 0.12f;
    line->startColor = Color{1, 1, 1, 1};
    line->endColor = Color{0.9f, 0.2f, 0.6f, 1};

    auto* labelGo = e.CreateGameObject("Label");
    labelGo->GetTransform().SetPosition({1.05f, -0.1f, 0});
    auto* label = labelGo->AddComponent<TextLabel>();
    label->text = "Sky <color=#A90404FF>你好</color>";
    label->fontSize = 0.25f;
    label->color = Color{1, 1, 1, 1}; // the tagged run keeps its own red

    // A perspective camera in the bottom-right corner, drawn over the main one.
    auto* miniGo = e.CreateGameObject("Mini");
    miniGo->GetTransform().SetPosition({0, 0, -3});
    auto* mini = miniGo->AddComponent<Camera>();
    mini->fieldOfView = 60;
    // Fractions of the screen: on 320 x 180 this is a 96 x 54 pixel corner starting at x = 224.
    mini->rect = {0.7f, 0, 0.3f, 0.3f};
    mini->depth = 1;
    mini->backgroundColor = Color{0.15f, 0.15f, 0.2f, 1};
}

TEST_F(GoldenTest, SmallSceneMatchesTheStoredPicture) {
    BuildScene(*engine);
    Draw();
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);

    std::string actual = std::string(SKYLIFT_TEST_SCRATCH) + "/../golden_scene_actual.png";
    // The folder has to exist before the path above can be used, since it steps through it with
    // "..".
    std::filesystem::create_directories(SKYLIFT_TEST_SCRATCH);
    std::string golden = std::string(SKYLIFT_TEST_FIXTURES) + "/golden_scene.png";
    SDL_Surface* want = IMG_Load(golden.c_str());
    auto writeActual = [&] {
        std::string error;
        EXPECT_TRUE(platform.SaveScreenshot(actual, error)) << error;
    };
    // Without a stored picture the frame is still saved before FAIL leaves the test, so there is
    // something to look at and copy into place.
    if (!want) {
        writeActual();
        FAIL() << "no stored picture " << golden << "; the frame drawn is in " << actual;
    }
    // RGBA32 puts the bytes in memory as red, green, blue, alpha on any byte order, which the
    // row[x * 4 + n] reads below depend on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(want, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(want);
    // The loop reads kW by kH pixels, so a smaller stored picture has to stop the test here or the
    // reads would run past its end.
    ASSERT_EQ(rgba->w, kW);
    ASSERT_EQ(rgba->h, kH);
    // Anti-aliased edges may move by a shade between library builds; shapes, colours and order may not.
    const int tolerance = 24;
    int bad = 0, worst = 0;
    for (int y = 0; y < kH; ++y) {
        // Rows are stepped by pitch, because a surface may pad them beyond width * 4 bytes.
        auto* row = static_cast<unsigned char*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < kW; ++x) {
            Rgba p = Pixel(x, y);
            // A pixel is judged by its worst colour channel; alpha is not compared. Drawn (200,
            // 100, 50) against stored (190, 130, 50) gives 30 and counts as bad, while a
            // difference of exactly 24 still passes.
            int d = std::max({std::abs(p.r - row[x * 4]), std::abs(p.g - row[x * 4 + 1]), std::abs(p.b - row[x * 4 + 2])});
            worst = std::max(worst, d);
            bad += d > tolerance;
        }
    }
    SDL_FreeSurface(rgba);
    if (bad > 0) writeActual();
    EXPECT_EQ(bad, 0) << "pixels off by more than " << tolerance << " (worst " << worst << "); the frame drawn is in "
                      << actual;
}

} // namespace
