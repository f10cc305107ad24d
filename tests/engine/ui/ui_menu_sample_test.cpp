// The sandbox menu scene from the real assets: its texts follow the language, taps on its buttons
// and list rows are logged, and its list scrolls. One drawing check on the headless renderer.
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/host/host_system.hpp"
#include "engine/input/input_system.hpp"
#include "engine/net/net_system.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "engine/ui/ui_menu_sample.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace sky;

namespace {

// Drives the menu scene with input and UI systems but no renderer, so these tests need no window.
// The engine is new for each test, while the resource cache and the log are shared by the whole
// process and are reset in SetUp.
class MenuSample : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::Instance().SetRoot(SKYLIFT_TEST_ASSETS);
        Resources::Instance().ClearCache();
        RegisterInputComponents();
        RegisterUiComponents();
        Log::SetEcho(false);
        // The tests compare absolute log counts, so the log must start empty here.
        Log::Reset();
        engine.Input().SetScreenSize({1280, 720});
        engine.AddSystem(std::make_unique<InputSystem>(engine));
        ui = engine.AddSystem(std::make_unique<UISystem>(engine));
    }
    void TearDown() override { Log::SetEcho(true); }

    /// Loads the menu and runs its first frame with the menu's language set to `language`.
    void Open(const std::string& language) {
        // The language and picture address must be set between loading and the first frame:
        // callers read the texts right after Open, with no further frame to bring them up to date.
        ASSERT_TRUE(engine.LoadSceneNow("sandbox/menu"));
        menu = engine.FindObjectOfType<UIMenuSample>();
        ASSERT_NE(menu, nullptr);
        menu->language = language;
        menu->pictureUrl.clear(); // these runs have no web client; the picture has its own test
        engine.Frame(1.0f / 60);
    }
    // The pixel position of an object's origin, taken from the translation column of its matrix in
    // UI space. A missing object fails the test and leaves the identity matrix, which gives the
    // screen centre, (640, 360) here.
    Vec2 ScreenOf(const std::string& path) {
        GameObject* go = engine.Find(path);
        EXPECT_NE(go, nullptr) << path;
        Mat4 m(1.0f);
        if (go) EXPECT_TRUE(UISystem::ToUi(go, m));
        return ui->Space().ToScreen({m[3].x, m[3].y});
    }
    // Gives each event a frame of its own. The time stamp lies one frame ahead of the unscaled
    // clock, which is where the clock stands once that frame has advanced it.
    void Event(InputEvent::Type type, Vec2 px) {
        InputEvent e;
        e.type = type;
        e.time = engine.GetClock().unscaledTime + 1.0 / 60;
        e.position = px;
        engine.Input().Push(e);
        engine.Frame(1.0f / 60);
    }
    void Tap(Vec2 px) {
        Event(InputEvent::Type::Down, px);
        Event(InputEvent::Type::Up, px);
    }
    // The menu's own lines among the last 200 logged, in log order. Nothing is cleared by reading,
    // so the counts in a test add up: two taps, then a third makes 3.
    std::vector<std::string> Logged() {
        std::vector<std::string> out;
        for (auto& l : Log::Last(200))
            if (l.text.rfind("menu: ", 0) == 0) out.push_back(l.text);
        return out;
    }
    std::string Text(const std::string& path) {
        GameObject* go = engine.Find(path);
        UILabel* l = go ? go->GetComponentInChildren<UILabel>() : nullptr;
        return l ? l->text : "<none>";
    }

    Engine engine;
    UISystem* ui = nullptr;
    UIMenuSample* menu = nullptr;
};

} // namespace

TEST_F(MenuSample, EnglishButtonsAndRowsLogTheirTaps) {
    Open("English");
    EXPECT_EQ(Text("UI/Title"), "Pick a colour");
    EXPECT_EQ(Text("UI/Buttons/Play"), "Play");
    EXPECT_EQ(Text("UI/Buttons/Islands"), "Islands");
    EXPECT_EQ(engine.Find("UI/List/Clip/Content")->ChildCount(), 12u);
    EXPECT_EQ(Text("UI/List/Clip/Content/Row1"), "Red");

    Tap(ScreenOf("UI/Buttons/Play"));
    Tap(ScreenOf("UI/List/Clip/Content/Row2"));
    EXPECT_EQ(Logged(), (std::vector<std::string>{"menu: tapped Play", "menu: tapped list row 2 \"Orange\""}));
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);

    // Drag the list up by a screenful of rows: no row is tapped, and the rows move with the finger.
    Vec2 start = ScreenOf("UI/List/Clip/Content/Row3");
    Event(InputEvent::Type::Down, start);
    // Screen y grows downwards, so subtracting moves the finger up. Ten moves of 40 px make 400
    // px, which at 1.25 px per unit is 320 UI units.
    for (int i = 1; i <= 10; ++i) Event(InputEvent::Type::Move, start - Vec2(0, 40.f * i));
    Event(InputEvent::Type::Up, start - Vec2(0, 400));
    for (int i = 0; i < 240; ++i) engine.Frame(1.0f / 60); // let the glide end
    // Still the two taps from before: the drag began and ended with a press and a release but
    // logged nothing.
    EXPECT_EQ(Logged().size(), 2u);
    auto* view = engine.Find("UI/List/Clip/Content")->GetComponent<UIScrollView>();
    EXPECT_FALSE(view->Moving());
    // The drag alone covers 320 units, so the 300 asked for here does not depend on how far the
    // glide carries.
    EXPECT_GT(engine.Find("UI/List/Clip/Content")->GetTransform().LocalPosition().y, 200 + 300);

    // The row now under the list's top is a later one.
    Vec2 top = ScreenOf("UI/List/Clip") - Vec2(0, 150 * ui->Space().PixelsPerUnit());
    // The point is 150 units, or 187.5 px, above the clip object's origin.
    Tap(top);
    ASSERT_EQ(Logged().size(), 3u);
    std::string last = Logged().back();
    EXPECT_EQ(last.rfind("menu: tapped list row ", 0), 0u) << last;
    // stoi stops at the space after the number, so the quoted row name that follows does no harm.
    int row = std::stoi(last.substr(std::string("menu: tapped list row ").size()));
    // A lower bound rather than an exact row, since the glide decides where the list comes to
    // rest.
    EXPECT_GE(row, 5) << last;
}

TEST_F(MenuSample, ChineseTextsByTheLanguageValue) {
    Open("Chinese");
    EXPECT_TRUE(menu->Chinese());
    EXPECT_EQ(Text("UI/Title"), "选一个颜色");
    EXPECT_EQ(Text("UI/List/Clip/Content/Row1"), "红色");
    Tap(ScreenOf("UI/Buttons/Islands"));
    // The logged name is the translated caption, not a fixed English one.
    EXPECT_EQ(Logged(), (std::vector<std::string>{"menu: tapped 岛屿"}));
}

TEST_F(MenuSample, DeviceLanguageComesFromTheHostAndABadValueFallsBackToEnglish) {
    HostDef def;
    def.dataFolder = SKYLIFT_TEST_SCRATCH;
    std::filesystem::create_directories(def.dataFolder);
    def.offline = true;
    def.languageOverride = "zh-Hans";
    // The host must be in place before Open, whose first frame already needs the device language.
    engine.AddSystem(std::make_unique<HostSystem>(def));
    Open(""); // follow the device
    EXPECT_EQ(Text("UI/Buttons/Play"), "开始");

    // The host still reports zh-Hans, so English texts here show that an unknown value falls back
    // to English and not to the device language. Open loads the scene again and fetches the new
    // menu object.
    Open("Klingon");
    EXPECT_FALSE(menu->Chinese());
    EXPECT_EQ(Text("UI/Buttons/Play"), "Play");
    ASSERT_EQ(Log::Count(LogLevel::Error), 1u);
    EXPECT_NE(Log::Last(1).back().text.find("Klingon"), std::string::npos) << Log::Last(1).back().text;
}

TEST(MenuSampleDrawing, TheMenuDrawsItsButtonsAndList) {
    Resources::Instance().SetRoot(SKYLIFT_TEST_ASSETS);
    RegisterUiComponents();
    Log::Reset();
    Platform platform;
    PlatformOptions o;
    o.headless = true;
    o.width = 640;
    o.height = 360;
    std::string error;
    ASSERT_TRUE(platform.Open(o, error)) << error;
    {
        // The inner scope destroys the engine, and with it the render system that uses the
        // platform, before the platform is closed.
        Engine engine;
        engine.Input().SetScreenSize({640, 360});
        auto* render = engine.AddSystem(std::make_unique<RenderSystem>(platform));
        auto* ui = engine.AddSystem(std::make_unique<UISystem>(engine));
        ASSERT_TRUE(engine.LoadSceneNow("sandbox/menu"));
        engine.FindObjectOfType<UIMenuSample>()->language = "English";
        engine.FindObjectOfType<UIMenuSample>()->pictureUrl.clear();
        engine.Frame(1.0f / 60);
        render->DrawFrame();
        platform.Present();
        // Saves a picture for viewing by eye when the environment variable names a file; the
        // checks do not depend on it.
        if (const char* shot = std::getenv("SKYLIFT_UI_SHOT")) platform.SaveScreenshot(shot, error);
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        ASSERT_TRUE(platform.ReadPixels(px, w, h, error)) << error;
        auto at = [&](Vec2 uiPoint) {
            Vec2 p = ui->Space().ToScreen(uiPoint);
            // Four bytes per pixel, rows from the top, fractions cut off. The UI origin is pixel
            // (320, 180), so its bytes start at (180 * 640 + 320) * 4 = 462080.
            const unsigned char* c = &px[(static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x)) * 4];
            return glm::ivec3(c[0], c[1], c[2]);
        };
        // The Play button's face (#ffa24a) to the left of its label; a row card (#fdfdf6) right of its text.
        Mat4 m;
        ASSERT_TRUE(UISystem::ToUi(engine.Find("UI/Buttons/Play"), m));
        glm::ivec3 button = at({m[3].x - 120, m[3].y});
        EXPECT_NEAR(button.r, 0xff, 12);
        EXPECT_NEAR(button.g, 0xa2, 12);
        EXPECT_NEAR(button.b, 0x4a, 12);
        ASSERT_TRUE(UISystem::ToUi(engine.Find("UI/List/Clip/Content/Row1"), m));
        glm::ivec3 card = at({m[3].x + 150, m[3].y});
        // The card colour sums to 253 + 253 + 246 = 752, above the limit of 690; the button's
        // orange, at 491, would fail.
        EXPECT_GT(card.r + card.g + card.b, 3 * 230);
        EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0u);
    }
    platform.Close();
}

// The menu's picture comes from a real HTTP server on this machine; a missing picture leaves the
// frame in place with a warning.
TEST(MenuSampleWeb, PictureFromALocalServerReplacesTheFrame) {
    Resources::Instance().SetRoot(SKYLIFT_TEST_ASSETS);
    RegisterUiComponents();
    Log::SetEcho(false);
    Log::Reset();

    std::filesystem::create_directories(SKYLIFT_TEST_SCRATCH);
    const std::string pngPath = std::string(SKYLIFT_TEST_SCRATCH) + "/web_picture.png";
    {
        // The unusual 4 x 3 size identifies the picture later, when the widget's texture is
        // measured.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
        ASSERT_EQ(IMG_SavePNG(s, pngPath.c_str()), 0);
        SDL_FreeSurface(s);
    }
    std::ifstream f(pngPath, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());

    httplib::Server server;
    // The handler holds the image by reference, so the string must outlive the server. No other
    // path is registered, so a request for /missing.png is answered with 404.
    server.Get("/picture.png", [&](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
    // Binding before the thread starts makes the port, picked by the system, known in time for the
    // address below.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    Platform platform;
    PlatformOptions o;
    o.headless = true;
    std::string error;
    ASSERT_TRUE(platform.Open(o, error)) << error;
    // Each path gets a fresh engine and an empty log, so the second run cannot show the first
    // one's texture or count its messages. The platform is shared.
    for (const std::string path : {"/picture.png", "/missing.png"}) {
        Log::Reset();
        Engine engine;
        engine.Input().SetScreenSize({1280, 720});
        engine.AddSystem(std::make_unique<RenderSystem>(platform));
        engine.AddSystem(std::make_unique<UISystem>(engine));
        engine.AddSystem(std::make_unique<NetSystem>());
        ASSERT_TRUE(engine.LoadSceneNow("sandbox/menu"));
        auto* menu = engine.FindObjectOfType<UIMenuSample>();
        menu->language = "English";
        menu->pictureUrl = base + path;
        auto* widget = engine.Find("UI/WebPicture")->GetComponent<UITexture>();
        ASSERT_NE(widget, nullptr);
        auto* net = engine.GetSystem<NetSystem>();
        engine.Frame(1.0f / 60);
        // Frames keep running while the request is pending. The limit of 500 rounds of 5 ms ends
        // the wait after roughly 2.5 seconds if no answer comes.
        for (int i = 0; i < 500 && net->Client().Pending() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            engine.Frame(1.0f / 60);
        }
        engine.Frame(1.0f / 60);
        if (path == "/picture.png") {
            ASSERT_NE(widget->GetTexture(), nullptr);
            EXPECT_EQ(widget->GetTexture()->Width(), 4);
            EXPECT_EQ(widget->GetTexture()->Height(), 3);
            EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
        } else {
            EXPECT_EQ(widget->GetTexture(), nullptr);
            EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
            EXPECT_NE(Log::Last(1).front().text.find("404"), std::string::npos) << Log::Last(1).front().text;
        }
    }
    platform.Close();
    // Stopping comes before joining: the thread sits in listen_after_bind until the server stops,
    // so the other order would wait forever.
    server.stop();
    serving.join();
    Log::SetEcho(true);
}
