// A window run (SDL's dummy video driver) driven by window events pushed through SDL itself, as a
// desktop sends them: losing the focus holds the game (time scale 0, the engine paused: sound and
// settings follow it) and gives it back on return; a minimised window runs no frames at all until
// it is restored; Escape reaches the game's input in every frame it is held; closing the window
// ends the run with status 0.
#include "app/game_run.hpp"
#include "app/run_options.hpp"
#include "engine/core/engine.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

using namespace sky;
using namespace sky::app;

namespace {

struct FrameSeen {
    double wall; // seconds of the machine's clock
    double unscaled;
    double game;
    float timeScale;
    bool paused;
    bool back; // the back key was in this frame's input
};
std::vector<FrameSeen> g_frames;
int g_pauseCalls = 0;

void Push(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

void PushKey(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
}

// SDL's timer thread may push events: the restore comes while no frame runs.
Uint32 RestoreLater(Uint32, void*) {
    Push(SDL_WINDOWEVENT_RESTORED);
    return 0;
}

// Pushes the window's story at fixed frames and notes what every frame saw.
struct AwayProbe : Component {
    int frame = 0;
    void Update() override {
        Engine* e = Engine::Current();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        g_frames.push_back({wall, Time::UnscaledTime(), Time::GameTime(), Time::TimeScale(), e->Paused(),
                            e->Input().KeyPressedThisFrame("back")});
        ++frame;
        if (frame == 10) Push(SDL_WINDOWEVENT_FOCUS_LOST);
        if (frame == 40) Push(SDL_WINDOWEVENT_FOCUS_GAINED);
        if (frame == 50) {
            Push(SDL_WINDOWEVENT_MINIMIZED);
            SDL_AddTimer(400, RestoreLater, nullptr);
        }
        if (frame == 60) PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        if (frame == 65) PushKey(SDL_KEYUP, SDLK_ESCAPE);
        if (frame == 70) {
            SDL_Event close{};
            close.type = SDL_WINDOWEVENT;
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&close);
        }
    }
    void OnApplicationPause(bool) override { ++g_pauseCalls; }
    static void Reflect(FieldList<AwayProbe>&) {}
};

TEST(WindowRun, TheGameHoldsInTheBackgroundSleepsMinimisedAndEndsWhenClosed) {
    ComponentRegistry::Instance().Register<AwayProbe>("AwayProbe");
    RunOptions o;
    std::string error;
    const std::filesystem::path data = std::filesystem::path(SKYLIFT_TEST_SCRATCH) / "window_data";
    ASSERT_TRUE(ParseRunOptions({"--quiet", "--size", "160x90", "--assets", SKYLIFT_TEST_FIXTURES "/assets", "--scene",
                                 "away", "--data-dir", data.string(), "--seconds", "30"},
                                o, error))
        << error;
    ASSERT_EQ(RunGame(o), 0) << LastReport().dump(1);
    const Json& r = LastReport();
    // Closed in frame 70, long before the 30 s were up. (g_frames[i] is frame i + 1; an event
    // pushed in one frame is seen by the next.)
    ASSERT_EQ(g_frames.size(), 70u) << r.dump(1);
    EXPECT_LT(r["runTime"].get<double>(), 29.0);

    // In the background (frames 11 to 40): no game time passes and the engine is paused; both come
    // back afterwards.
    for (int i = 10; i <= 39; ++i) {
        EXPECT_EQ(g_frames[i].timeScale, 0.0f) << i;
        EXPECT_TRUE(g_frames[i].paused) << i;
        EXPECT_EQ(g_frames[i].game, g_frames[9].game) << i;
    }
    EXPECT_GT(g_frames[39].unscaled, g_frames[9].unscaled); // while the run's own clock went on
    for (int i : {5, 41, 47}) {
        EXPECT_EQ(g_frames[i].timeScale, 1.0f) << i;
        EXPECT_FALSE(g_frames[i].paused) << i;
    }
    EXPECT_GT(g_frames[47].game, g_frames[41].game);

    // Minimised after frame 50: no frame ran until the restore 0.4 s later, and the time away was
    // not counted as a frame (the next frame is as short as any other).
    double gap = 0, sleptFor = 0;
    for (std::size_t i = 50; i < g_frames.size(); ++i) {
        gap = std::max(gap, g_frames[i].unscaled - g_frames[i - 1].unscaled);
        sleptFor = std::max(sleptFor, g_frames[i].wall - g_frames[i - 1].wall);
    }
    EXPECT_GT(sleptFor, 0.35) << "frames ran while the window was minimised";
    EXPECT_LT(gap, 0.2) << "a frame spanned the minimised time";
    EXPECT_GE(g_pauseCalls, 4); // background, back, minimised, restored

    // Escape held from frame 60 to 65 reaches the game's input in each of those frames (a scene's
    // back-key handler looks in every frame it is held), and not after it is let go.
    for (int i = 55; i < 70; ++i) EXPECT_EQ(g_frames[i].back, i >= 60 && i < 65) << i;
    EXPECT_EQ(r["errors"], 0) << r["log"].dump(1);
}

} // namespace
