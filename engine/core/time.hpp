#pragma once
// The one game clock. Nothing in the game reads the system tick: everything counts this clock, so
// pausing (time scale 0) and headless runs with a fixed frame time behave the same everywhere.
#include <cstdint>

namespace sky {

class Time {
public:
    /// Seconds of game time since the last frame; inside a physics step, the step length.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    /// The physics step length in game seconds (0.02 unless changed).
    static float FixedDeltaTime();
    static double GameTime();
    static double UnscaledTime();
    static float TimeScale();
    /// 0 stops everything that counts game time (physics steps, game-time routines and tweens).
    static void SetTimeScale(float scale);
    static std::uint64_t FrameCount();
    static std::uint64_t FixedStepCount();
    static bool InFixedStep();
};

/// The engine's clock state (one per engine; Time reads the running engine's).
struct Clock {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    /// Most game time one frame may simulate in physics steps; a long hitch slows the game down
    /// instead of running dozens of catch-up steps.
    float maximumDeltaTime = 0.2f;
    double gameTime = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double accumulator = 0;
    float timeScale = 1;
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

} // namespace sky
