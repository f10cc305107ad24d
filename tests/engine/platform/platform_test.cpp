// The platform: opening headless and windowed (SDL's dummy video driver), device events turned into
// input events, and screenshots that hold exactly the frame drawn.
#include "engine/platform/platform.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>

using namespace sky;

namespace {

PlatformOptions Headless(int w = 64, int h = 48) {
    PlatformOptions o;
    o.headless = true;
    o.width = w;
    o.height = h;
    return o;
}

TEST(PlatformTest, OpensHeadlessAndRefusesBadSizesAndSecondOpen) {
    Platform p;
    std::string error;
    PlatformOptions bad = Headless(0, 48);
    EXPECT_FALSE(p.Open(bad, error));
    EXPECT_NE(error.find("0x48"), std::string::npos) << error;
    EXPECT_FALSE(p.IsOpen());
    ASSERT_TRUE(p.Open(Headless(), error)) << error;
    EXPECT_TRUE(p.Headless());
    EXPECT_EQ(p.Width(), 64);
    EXPECT_EQ(p.Height(), 48);
    EXPECT_NE(p.Renderer(), nullptr);
    EXPECT_EQ(p.Window(), nullptr);
    EXPECT_FALSE(p.Open(Headless(), error));
    EXPECT_NE(error.find("already open"), std::string::npos);
    p.Close();
    p.Close();
    EXPECT_FALSE(p.IsOpen());
}

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}
void PushKey(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
}

void PushKeyUp(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
}

TEST(PlatformTest, DeviceEventsBecomeInputEvents) {
    Platform p;
    std::string error;
    ASSERT_TRUE(p.Open(Headless(200, 100), error)) << error;
    InputQueue q;
    q.SetScreenSize({1, 1});
    PushMouse(SDL_MOUSEMOTION, 5, 5); // no button held: not a finger
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    PushMouse(SDL_MOUSEMOTION, 15, 25);
    PushFinger(SDL_FINGERDOWN, 777, 0.5f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 999, 0.25f, 1.0f);
    PushFinger(SDL_FINGERMOTION, 777, 0.6f, 0.5f);
    PushFinger(SDL_FINGERUP, 777, 0.6f, 0.5f);
    PushMouse(SDL_MOUSEBUTTONUP, 15, 25);
    PushKey(SDLK_ESCAPE);
    PushKey(SDLK_AC_BACK);
    PushKeyUp(SDLK_ESCAPE); // released within the frame: "back" is not held on into the next
    PushKeyUp(SDLK_AC_BACK);
    PushKey(SDLK_q);
    PushKey(SDLK_q, true); // held down: not a new press
    PushKey(SDLK_SPACE);
    PushKey(SDLK_F3);
    PushKey(SDLK_F12);
    PushKey(SDLK_LSHIFT); // not a key the game names
    EXPECT_TRUE(p.PumpEvents(q, 1.5));
    EXPECT_EQ(q.ScreenSize(), Vec2(200, 100));
    q.Deliver(1.5);
    const auto& ev = q.ThisFrame();
    using T = InputEvent::Type;
    struct Want {
        T type;
        int finger;
        Vec2 pos;
        std::string key;
    };
    std::vector<Want> want = {{T::Down, 0, {10, 20}, ""},   {T::Move, 0, {15, 25}, ""}, {T::Down, 1, {100, 50}, ""},
                              {T::Down, 2, {50, 100}, ""},  {T::Move, 1, {120, 50}, ""}, {T::Up, 1, {120, 50}, ""},
                              {T::Up, 0, {15, 25}, ""},     {T::Key, 0, {0, 0}, "back"}, {T::Key, 0, {0, 0}, "back"},
                              {T::Key, 0, {0, 0}, "q"},     {T::Key, 0, {0, 0}, "space"}, {T::Key, 0, {0, 0}, "f3"},
                              {T::Key, 0, {0, 0}, "f12"}};
    ASSERT_EQ(ev.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(ev[i].type, want[i].type) << i;
        EXPECT_EQ(ev[i].finger, want[i].finger) << i;
        EXPECT_NEAR(ev[i].position.x, want[i].pos.x, 1e-3f) << i;
        EXPECT_NEAR(ev[i].position.y, want[i].pos.y, 1e-3f) << i;
        EXPECT_EQ(ev[i].key, want[i].key) << i;
        EXPECT_DOUBLE_EQ(ev[i].time, 1.5);
    }
    // Finger 1 was lifted: the next finger to land takes its number again.
    PushFinger(SDL_FINGERDOWN, 555, 0, 0);
    p.PumpEvents(q, 2);
    q.Deliver(2);
    ASSERT_EQ(q.ThisFrame().size(), 1u);
    EXPECT_EQ(q.ThisFrame()[0].finger, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(p.PumpEvents(q, 3));
    EXPECT_TRUE(p.QuitRequested());
}

// Draws four coloured quarters with SDL directly.
void DrawQuarters(Platform& p) {
    SDL_Renderer* r = p.Renderer();
    p.BeginFrame();
    int w = p.Width() / 2, h = p.Height() / 2;
    const SDL_Color colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {250, 250, 20, 255}};
    for (int i = 0; i < 4; ++i) {
        SDL_SetRenderDrawColor(r, colours[i].r, colours[i].g, colours[i].b, 255);
        SDL_Rect rc{(i % 2) * w, (i / 2) * h, w, h};
        SDL_RenderFillRect(r, &rc);
    }
}

void ExpectScreenshotIsFrame(Platform& p, const std::string& name) {
    std::filesystem::create_directories(SKYLIFT_TEST_SCRATCH);
    std::string file = std::string(SKYLIFT_TEST_SCRATCH) + "/" + name;
    std::string error;
    ASSERT_TRUE(p.SaveScreenshot(file, error)) << error;
    std::vector<unsigned char> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(p.ReadPixels(frame, w, h, error)) << error;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(s->w, w);
    ASSERT_EQ(s->h, h);
    int diff = 0;
    for (int y = 0; y < h; ++y)
        diff += std::memcmp(static_cast<unsigned char*>(s->pixels) + y * s->pitch, &frame[static_cast<std::size_t>(y) * w * 4],
                            static_cast<std::size_t>(w) * 4) != 0;
    EXPECT_EQ(diff, 0) << "rows that differ";
    // And the frame is the one drawn: top-left red, bottom-right yellow.
    auto at = [&](int x, int y) { return &frame[(static_cast<std::size_t>(y) * w + x) * 4]; };
    EXPECT_EQ(at(1, 1)[0], 255);
    EXPECT_EQ(at(1, 1)[1], 0);
    EXPECT_EQ(at(w - 2, h - 2)[0], 250);
    EXPECT_EQ(at(w - 2, h - 2)[2], 20);
    EXPECT_EQ(at(w - 2, 1)[1], 255);
    SDL_FreeSurface(s);
}

TEST(PlatformTest, HeadlessScreenshotIsTheFrameDrawn) {
    Platform p;
    std::string error;
    ASSERT_TRUE(p.Open(Headless(80, 60), error)) << error;
    DrawQuarters(p);
    p.Present();
    ExpectScreenshotIsFrame(p, "headless.png");
    EXPECT_FALSE(p.SaveScreenshot("/nonexistent-folder/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}

TEST(PlatformTest, WindowScreenshotAfterPresentIsTheFrameShown) {
    // A real window on SDL's dummy video driver: presenting must not lose the frame.
    Platform p;
    PlatformOptions o;
    o.width = 96;
    o.height = 64;
    o.vsync = false;
    std::string error;
    if (!p.Open(o, error)) GTEST_SKIP() << "no video driver for a window here: " << error;
    EXPECT_EQ(p.Width(), 96);
    EXPECT_NE(p.Window(), nullptr);
    DrawQuarters(p);
    p.Present();
    ExpectScreenshotIsFrame(p, "window.png");
    InputQueue q;
    EXPECT_TRUE(p.PumpEvents(q, 0));
    EXPECT_EQ(q.ScreenSize(), Vec2(96, 64));
}

} // namespace

namespace {

void PushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}
int BacksThisFrame(const InputQueue& q) {
    int n = 0;
    for (auto& e : q.ThisFrame()) n += e.type == InputEvent::Type::Key && e.key == "back";
    return n;
}

// A scene's back-key handler looks for "back" in every frame the key is held, so the platform
// hands it on in every frame from the press to the release, and never after; other keys only once.
TEST(PlatformTest, BackKeyReachesEveryFrameItIsHeld) {
    Platform p;
    std::string error;
    ASSERT_TRUE(p.Open(Headless(), error)) << error;
    InputQueue q;
    double now = 0;
    auto frame = [&] {
        now += 1.0 / 60;
        p.PumpEvents(q, now);
        q.Deliver(now);
        int n = BacksThisFrame(q);
        q.EndFrame();
        return n;
    };
    EXPECT_EQ(frame(), 0);
    PushKey(SDLK_ESCAPE);
    PushKey(SDLK_a);
    EXPECT_EQ(frame(), 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame(), 1) << "held frame " << i;
    EXPECT_FALSE(q.KeyPressedThisFrame("a")); // a held letter is not pressed again
    PushKey(SDLK_ESCAPE, true);               // the keyboard's own repeat adds nothing
    EXPECT_EQ(frame(), 1);
    PushKeyUp(SDLK_ESCAPE);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(frame(), 0);

    // The Android back key the same way; losing the focus ends the hold (its key-up goes elsewhere).
    PushKey(SDLK_AC_BACK);
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(frame(), 1);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(frame(), 0);
}

TEST(PlatformTest, FollowsFocusAndMinimising) {
    Platform p;
    std::string error;
    ASSERT_TRUE(p.Open(Headless(), error)) << error;
    InputQueue q;
    EXPECT_TRUE(p.Focused());
    EXPECT_FALSE(p.Minimised());
    struct Step {
        Uint8 event;
        bool focused, minimised;
    };
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, false, false}, {SDL_WINDOWEVENT_MINIMIZED, false, true},
        {SDL_WINDOWEVENT_RESTORED, false, false},   {SDL_WINDOWEVENT_FOCUS_GAINED, true, false},
        {SDL_WINDOWEVENT_HIDDEN, true, true},       {SDL_WINDOWEVENT_SHOWN, true, false},
    };
    for (const Step& s : steps) {
        PushWindowEvent(s.event);
        EXPECT_TRUE(p.PumpEvents(q, 0));
        EXPECT_EQ(p.Focused(), s.focused) << int(s.event);
        EXPECT_EQ(p.Minimised(), s.minimised) << int(s.event);
    }
}

// Without a display SDL quietly picks a driver that draws nowhere; a window run is refused instead,
// naming the missing display, unless that driver was asked for on purpose (as every test does).
TEST(PlatformTest, AWindowWithoutADisplayIsRefusedNamingIt) {
    struct SavedEnv {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<SavedEnv> saved;
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        unsetenv(name);
    }
    PlatformOptions o;
    o.width = 96;
    o.height = 64;
    Platform p;
    std::string error;
    EXPECT_FALSE(p.Open(o, error));
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_FALSE(p.IsOpen());
    for (auto& s : saved)
        if (s.value) setenv(s.name.c_str(), s.value->c_str(), 1);

    // The dummy driver asked for by name still opens a window.
    error.clear();
    EXPECT_TRUE(p.Open(o, error)) << error;
    EXPECT_EQ(p.VideoDriver(), "dummy");
    EXPECT_FALSE(p.PresentWaitsForRefresh());
}

} // namespace
