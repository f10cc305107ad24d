// The UI drawn for real: a headless platform, the render piece's screen pass and the software
// renderer, checked pixel by pixel. Also the atlas file's rules.
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace sky;

namespace {

// Channels are ints in 0 to 255, so Near can subtract two of them and get a negative difference
// without wrapping.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// Lets a failed expectation print the colour that was really drawn, since the tests stream At(...)
// into their messages.
std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }
// Compares channel by channel, with the tolerance inclusive: a green of 247 still matches 255 at
// the default of 8, while 246 does not. The slack absorbs rounding in blending and sampling.
bool Near(Rgb a, Rgb b, int tol = 8) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// 320 x 180 pixels: UI space 1024 x 576 at 0.3125 pixels per unit.
class UiDraw : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 180;

    // Runs before each test. The caches and the log are process-wide, so they are cleared here:
    // otherwise a test could see textures, atlases or message counts left by an earlier one. If
    // the platform fails to open, the assertion ends SetUp, and the test body is skipped.
    void SetUp() override {
        Resources::Instance().SetRoot(SKYLIFT_TEST_FIXTURES);
        TextureCache::Instance().Clear();
        UIAtlas::ClearCache();
        Log::SetEcho(false);
        Log::Reset();
        PlatformOptions o;
        o.headless = true;
        o.width = kW;
        o.height = kH;
        std::string error;
        ASSERT_TRUE(platform.Open(o, error)) << error;
        engine = std::make_unique<Engine>();
        // Uses the same size as the headless platform, so both work on a 320 x 180 screen.
        engine->Input().SetScreenSize({kW, kH});
        // AddSystem takes over the unique_ptr; the raw pointer kept here is only for access and
        // must not be deleted.
        render = engine->AddSystem(std::make_unique<RenderSystem>(platform));
        render->SetClearColor({0, 0, 0, 1});
        ui = engine->AddSystem(std::make_unique<UISystem>(*engine));
        rootGo = engine->CreateGameObject("UI");
        rootGo->AddComponent<UIRoot>();
    }
    // The engine goes first because its render system was built on the platform. From then on
    // render, ui and rootGo dangle. Echo is switched back on because the log setting outlives the
    // fixture.
    void TearDown() override {
        engine.reset();
        platform.Close();
        Log::SetEcho(true);
    }
    // Makes a game object carrying one widget. The position is local to the parent, and a null
    // parent means the UI root. The size is in UI units and is laid out around the position: 300
    // wide at x = -100 covers -250 to 50.
    template <class W> W* Widget(const std::string& name, Vec2 at, Vec2 size, int depth = 0, GameObject* parent = nullptr) {
        auto* go = engine->CreateGameObject(name, parent ? parent : rootGo);
        go->GetTransform().SetLocalPosition({at.x, at.y, 0});
        auto* w = go->AddComponent<W>();
        w->size = size;
        w->depth = depth;
        return w;
    }
    // A sprite with no atlas set, which the tests rely on being drawn as a solid rectangle of the
    // given colour.
    UISprite* Plain(const std::string& name, Vec2 at, Vec2 size, Color c, int depth = 0, GameObject* parent = nullptr) {
        auto* s = Widget<UISprite>(name, at, size, depth, parent);
        s->color = c;
        return s;
    }
    // Renders one frame and replaces the pixel copy. At and LitIn read that copy, so a change to a
    // widget shows up in them only after another Draw.
    void Draw() {
        render->DrawFrame();
        platform.Present();
        pixels.clear();
        std::string error;
        ASSERT_TRUE(platform.ReadPixels(pixels, w, h, error)) << error;
    }
    // Converts a UI point to a pixel and reads it from rows of four bytes per pixel, dropping the
    // fourth. Clamping keeps points on or past the screen edge inside the buffer, so they read the
    // nearest edge pixel.
    Rgb At(Vec2 uiPoint) const {
        Vec2 p = ui->Space().ToScreen(uiPoint);
        int x = std::clamp(static_cast<int>(p.x), 0, w - 1), y = std::clamp(static_cast<int>(p.y), 0, h - 1);
        const unsigned char* c = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
        return {c[0], c[1], c[2]};
    }
    /// Pixels brighter than the background inside a UI rectangle.
    int LitIn(const UiRect& r) const {
        int n = 0;
        // One pixel is 1 / 0.3125 = 3.2 UI units, so each step moves about one pixel. The maximum
        // edges are excluded.
        for (float y = r.min.y; y < r.max.y; y += 3.2f)
            for (float x = r.min.x; x < r.max.x; x += 3.2f) {
                Rgb c = At({x, y});
                // The sum of the three channels must pass 200, so faint antialiased edges do not
                // count, but one full channel (255) does.
                if (c.r + c.g + c.b > 200) ++n;
            }
        return n;
    }

    // Declared before the engine so that it is destroyed after it, matching the order in TearDown.
    Platform platform;
    std::unique_ptr<Engine> engine;
    RenderSystem* render = nullptr;
    UISystem* ui = nullptr;
    GameObject* rootGo = nullptr;
    std::vector<unsigned char> pixels;
    int w = 0, h = 0;
};

} // namespace

TEST_F(UiDraw, DepthDecidesWhatIsOnTop) {
    // Red covers x from -250 to 50 and blue from -50 to 250, so they overlap around the origin,
    // where the depth order is visible. The points at x = 400 and y = 200 lie outside both.
    auto* red = Plain("red", {-100, 0}, {300, 300}, {1, 0, 0, 1}, 1);
    auto* blue = Plain("blue", {100, 0}, {300, 300}, {0, 0, 1, 1}, 2);
    Draw();
    EXPECT_TRUE(Near(At({-200, 0}), kRed)) << At({-200, 0});
    EXPECT_TRUE(Near(At({0, 0}), kBlue)) << At({0, 0});
    EXPECT_TRUE(Near(At({400, 0}), kBlack));
    EXPECT_TRUE(Near(At({0, 200}), kBlack));
    red->depth = 3;
    Draw();
    EXPECT_TRUE(Near(At({0, 0}), kRed)) << At({0, 0});
    // A panel's depth orders its whole group above a higher widget depth outside it.
    auto* panelGo = engine->CreateGameObject("dialog", rootGo);
    panelGo->AddComponent<UIPanel>()->depth = 1;
    // Blue keeps depth 2 against red's 3, so only the panel's own depth can bring it to the front.
    blue->GetGameObject()->SetParent(panelGo);
    Draw();
    EXPECT_TRUE(Near(At({0, 0}), kBlue)) << At({0, 0});
    // Colour is tweenable through Colored on any widget.
    static_cast<Colored*>(blue)->SetColor({0, 1, 0, 1});
    Draw();
    EXPECT_TRUE(Near(At({0, 0}), kGreen)) << At({0, 0});
}

TEST_F(UiDraw, ClippingPanelCutsDrawingAndItsAlphaFades) {
    auto* panelGo = engine->CreateGameObject("panel", rootGo);
    auto* panel = panelGo->AddComponent<UIPanel>();
    // The clip spans -100 to 100 on both axes. The point (90, 90) is just inside; (0, 150) and
    // (250, 0) are within the 600-wide sprite but cut away.
    panel->SetClipRect(0, 0, 200, 200);
    Plain("big", {0, 0}, {600, 600}, {0, 1, 0, 1}, 0, panelGo);
    Plain("outside", {-400, 0}, {100, 100}, {1, 0, 0, 1}); // not in the panel: never clipped
    Draw();
    EXPECT_TRUE(Near(At({0, 0}), kGreen));
    EXPECT_TRUE(Near(At({90, 90}), kGreen));
    EXPECT_TRUE(Near(At({0, 150}), kBlack)) << At({0, 150});
    EXPECT_TRUE(Near(At({250, 0}), kBlack)) << At({250, 0});
    EXPECT_TRUE(Near(At({-400, 0}), kRed));

    panel->alpha = 0.5f;
    Draw();
    // Half of 255 over black gives about 128; the wider tolerance of 12 leaves room for blend
    // rounding.
    EXPECT_TRUE(Near(At({0, 0}), {0, 128, 0}, 12)) << At({0, 0});
    static_cast<Colored*>(panel)->SetColor({1, 1, 1, 0}); // an alpha tween's way in
    Draw();
    EXPECT_TRUE(Near(At({0, 0}), kBlack)) << At({0, 0});
}

TEST_F(UiDraw, AtlasSpritesAndRunTimePictures) {
    auto* s = Widget<UISprite>("sprite", {-200, 0}, {200, 200});
    s->SetAtlas("Textures/atlas.json", "green");
    EXPECT_EQ(s->NaturalSize(), Vec2(32, 32));
    auto* sliced = Widget<UISprite>("sliced", {200, 0}, {300, 150});
    sliced->SetAtlas("Textures/atlas.json", "green");
    sliced->sliced = true;
    Draw();
    EXPECT_TRUE(Near(At({-200, 0}), kGreen)) << At({-200, 0});
    // The sprite spans -300 to -100 across and -100 to 100 up, so this point is 10 units in from a
    // corner and shows that the picture fills its whole size.
    EXPECT_TRUE(Near(At({-290, 90}), kGreen)) << At({-290, 90});
    EXPECT_TRUE(Near(At({200, 0}), kGreen)) << At({200, 0});
    EXPECT_TRUE(Near(At({340, 65}), kGreen)) << At({340, 65}); // stretched to the corner
    EXPECT_TRUE(Near(At({0, 0}), kBlack));
    s->SetSprite("red");
    Draw();
    EXPECT_TRUE(Near(At({-200, 0}), kRed)) << At({-200, 0});

    // An unknown name draws nothing and warns once, naming the atlas and the sprite.
    s->SetSprite("purple");
    Draw();
    // The second frame meets the same missing name again; the count of one below proves that the
    // warning is not repeated per frame.
    Draw();
    EXPECT_TRUE(Near(At({-200, 0}), kBlack));
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
    EXPECT_NE(Log::Last(1).back().text.find("no sprite named \"purple\""), std::string::npos) << Log::Last(1).back().text;
    // A malformed atlas is an error naming the file and the fault, also once.
    s->SetAtlas("Textures/broken_atlas.json", "red");
    Draw();
    Draw();
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
    EXPECT_NE(Log::Last(1).back().text.find("Textures/broken_atlas.json: sprite \"red\""), std::string::npos)
        << Log::Last(1).back().text;

    // A picture that arrives at run time (bytes from the web), shown at twice its pixel size.
    std::ifstream f(SKYLIFT_TEST_FIXTURES "/Textures/blue_40x20.png", std::ios::binary);
    // Binary mode and stream-buffer iterators keep every byte, including those that formatted
    // reading would skip as whitespace.
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(f), {}};
    TexturePtr tex = TextureCache::Instance().FromMemory("web/card.png", bytes);
    ASSERT_TRUE(tex);
    auto* t = Widget<UITexture>("card", {0, 200}, {0, 0});
    EXPECT_EQ(t->EffectiveSize(), Vec2(0, 0)); // nothing to show yet
    t->SetTexture(tex);
    // The 40 x 20 picture times 2 gives 80 x 40 units, covering x from -40 to 40 around the card.
    // So x = 35 is blue and x = 50 is background.
    t->MakePixelSize(2);
    EXPECT_EQ(t->size, Vec2(80, 40));
    Draw();
    EXPECT_TRUE(Near(At({0, 200}), kBlue)) << At({0, 200});
    EXPECT_TRUE(Near(At({35, 215}), kBlue)) << At({35, 215});
    EXPECT_TRUE(Near(At({50, 200}), kBlack)) << At({50, 200});
}

TEST_F(UiDraw, LabelsDrawLatinAndChineseAlignedInTheirBox) {
    // A zero size leaves the box to the measured text, which is why NaturalSize supplies the
    // rectangles to scan below.
    auto* latin = Widget<UILabel>("latin", {0, 150}, {0, 0});
    latin->text = "Hello";
    latin->fontSize = 80;
    auto* chinese = Widget<UILabel>("chinese", {0, -150}, {0, 0});
    chinese->text = "你好世界";
    chinese->fontSize = 80;
    chinese->GetGameObject()->AddComponent<UIHitArea>(); // takes the measured text's box
    Vec2 ls = latin->NaturalSize(), cs = chinese->NaturalSize();
    EXPECT_GT(ls.x, 80);
    EXPECT_GT(ls.y, 60);
    EXPECT_GT(cs.x, 4 * 60); // four wide characters
    Draw();
    EXPECT_GT(LitIn(UiRect::FromCenter({0, 150}, ls)), 20);
    EXPECT_GT(LitIn(UiRect::FromCenter({0, -150}, cs)), 20);
    EXPECT_EQ(LitIn({{-512, -40}, {512, 40}}), 0); // nothing between them
    // HitTest takes screen pixels, hence the conversion from UI units.
    GameObject* hit = ui->HitTest(ui->Space().ToScreen({0, -150}));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Name(), "chinese");

    // In a box wider than the text, right alignment puts the ink at the right end.
    latin->size = {800, 0};
    latin->alignment = UiTextAlign::Right;
    Draw();
    // The box runs from -400 to 400. Its left half must be empty and the ink must appear beyond x
    // = 150, which centred or left-aligned text would not satisfy.
    EXPECT_EQ(LitIn({{-400, 100}, {0, 200}}), 0);
    EXPECT_GT(LitIn({{150, 100}, {400, 200}}), 20);
}

TEST(UiAtlasFile, BadFilesAreRefusedNamingWhatIsWrong) {
    struct Case {
        const char* json;
        const char* says;
    };
    // Each text is valid JSON, so the refusal comes from the atlas rules. Among the cases: borders
    // of 6 + 6 = 12 exceed a width of 10, and a rectangle starting at 40 and 30 wide ends at 70,
    // past a texture width of 64.
    for (const Case& c : {
             Case{R"([1, 2])", "an atlas is an object"},
             Case{R"({"sprites": {}})", "\"texture\" must name"},
             Case{R"({"texture": "a.png"})", "\"sprites\" must be an object"},
             Case{R"({"texture": "a.png", "sprites": {"b": [0, 0, 10]}})", "sprite \"b\": the rectangle"},
             Case{R"({"texture": "a.png", "sprites": {"b": [0, 0, 0, 10]}})", "sprite \"b\": the rectangle"},
             Case{R"({"texture": "a.png", "sprites": {"b": {"border": [1, 1, 1, 1]}}})", "sprite \"b\" has no \"rect\""},
             Case{R"({"texture": "a.png", "sprites": {"b": {"rect": [0, 0, 10, 10], "border": [6, 0, 6, 0]}}})",
                  "borders are wider"},
             Case{R"({"texture": "a.png", "size": [64, 32], "sprites": {"b": [40, 0, 30, 10]}})", "reaches outside"},
             Case{R"({"texture": "a.png", "size": [64], "sprites": {}})", "\"size\" must be"},
         }) {
        std::string error;
        EXPECT_EQ(UIAtlas::Parse(Json::parse(c.json), "menu.json", error), nullptr) << c.json;
        // The second argument to Parse is the name put in front of the fault, so a message can be
        // traced to its file.
        EXPECT_NE(error.find("menu.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    // The accepted counterpart: borders of 1 + 1 = 2 fit in a width of 3, and no "size" is given,
    // so that key is optional. Looking up an absent sprite yields null.
    auto ok = UIAtlas::Parse(Json::parse(R"({"texture": "a.png", "sprites": {"b": {"rect": [1, 2, 3, 4], "border": [1, 0, 1, 0]}}})"),
                             "menu.json", error);
    ASSERT_NE(ok, nullptr) << error;
    EXPECT_EQ(ok->Find("b")->rect, Vec4(1, 2, 3, 4));
    EXPECT_EQ(ok->Find("c"), nullptr);
}
