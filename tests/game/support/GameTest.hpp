#pragma once
// The shared frame of the game's tests: a fresh engine with the systems the game uses (web client,
// settings and host in a scratch data folder, tweens, optionally the silent audio device), every
// component type registered, and helpers to run it for some simulated seconds and read the log.
#include "game/core/App.hpp"
#include "game/setup/setup.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/host/host_system.hpp"
#include "engine/net/net_system.hpp"
#include "engine/render/render.hpp"
#include "engine/settings/settings_system.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace gametest {

namespace fs = std::filesystem;

inline void RegisterEverything() { skylift::RegisterAllComponents(); }

/// A mono 16-bit PCM WAV file of `seconds` of a soft tone. Written beside the file and moved into
/// place, so a test in another process reading the same fixture never sees it half written (ctest
/// runs each test as a process of its own, many at once).
inline void WriteWav(const fs::path& file, double seconds, int rate = 8000) {
    fs::create_directories(file.parent_path());
    const std::uint32_t frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
    const fs::path part = file.string() + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        u32(36 + frames * 2);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(static_cast<std::uint32_t>(rate));
        u32(static_cast<std::uint32_t>(rate) * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(frames * 2);
        for (std::uint32_t i = 0; i < frames; ++i) {
            auto sample = static_cast<std::int16_t>(3000 * std::sin(2 * M_PI * 440.0 * i / rate));
            out.write(reinterpret_cast<const char*>(&sample), 2);
        }
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) ADD_FAILURE() << "could not put the fixture clip " << file << " in place: " << ec.message();
}

struct Options {
    fs::path resourceRoot = SKYLIFT_TEST_ASSETS;
    bool audio = false;
    /// A data folder of its own that survives the engine (for "a later launch").
    fs::path dataFolder;
    /// The device language the host reports ("zh-Hans", "en" ...); empty for the machine's own.
    std::string language;
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        sky::Log::SetEcho(false);
        sky::Log::Reset();
        RegisterEverything();
        App::SetBuildSettings({});
        scratch = fs::path(SKYLIFT_TEST_SCRATCH) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override {
        engine.reset();
        App::SetBuildSettings({});
        sky::Log::SetEcho(true);
    }

    /// A new engine (the previous one, and everything in it, goes first).
    void Start(const Options& o = {}) {
        engine.reset();
        sky::Resources::Instance().SetRoot(o.resourceRoot);
        engine = std::make_unique<sky::Engine>();
        data = o.dataFolder.empty() ? scratch / "data" : o.dataFolder;
        fs::create_directories(data);
        skylift::SetupDef def;
        def.dataFolder = data;
        def.language = o.language;
        def.audio = o.audio ? std::optional(sky::AudioOutput::Silent) : std::nullopt;
        // Fixture resource folders carry no store settings; the defaults serve.
        def.loadStoreSettings = false;
        def.physics = false;
        def.openUrl = [](const std::string&, std::string& error) {
            error = "tests open nothing";
            return false;
        };
        def.activity = [this](const std::string& method, const std::vector<std::string>&) {
            activityCalls.push_back(method);
        };
        std::string error;
        if (!skylift::InstallSystems(*engine, def, error)) ADD_FAILURE() << error;
    }

    /// One frame of `dt`. Simulated frames take no real time, while web requests (file:// archives
    /// included) finish on the client's worker: a frame that has requests under way first gives the
    /// worker a moment, so an answer lands within a frame or two of simulated time.
    void Step(float dt = 1.0f / 60.0f) {
        if (auto* net = engine->GetSystem<sky::NetSystem>())
            for (int i = 0; i < 20 && net->Client().Pending() > 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine->Frame(dt);
    }
    /// Runs frames of `dt` for `seconds` of unscaled time.
    void Run(double seconds, float dt = 1.0f / 60.0f) {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) Step(dt);
    }
    /// Runs frames until `done` answers true or `seconds` have passed; whether it did.
    bool RunUntil(const std::function<bool()>& done, double seconds, float dt = 1.0f / 60.0f) {
        for (double t = 0; t < seconds; t += dt) {
            if (done()) return true;
            Step(dt);
        }
        return done();
    }

    static bool Logged(sky::LogLevel level, const std::string& part) {
        for (auto& l : sky::Log::Last(200))
            if (l.level == level && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    static int CountNamed(sky::Engine& e, const std::string& name) {
        int n = 0;
        e.ForEachObject([&](sky::GameObject* g) { n += g->IsAlive() && g->Name() == name; });
        return n;
    }

    fs::path scratch;
    fs::path data;
    std::unique_ptr<sky::Engine> engine;
    std::vector<std::string> activityCalls;
};

} // namespace gametest
