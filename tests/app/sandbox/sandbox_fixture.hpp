#pragma once
// An engine set up the way the game program sets one up (the app's component registration and
// systems, the real resource folder with the synthesised clips, a small headless surface), for
// running sandbox scenes and small scenes written in the tests.
#include "app/install.hpp"
#include "app/run_options.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/platform/platform.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sky::sandbox::testing {

class SandboxEngine : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Reset();
        Random::InitState(1);
        Resources::Instance().SetRoot(SKYLIFT_TEST_ASSETS);
        Resources::Instance().ClearCache();
#ifdef SKYLIFT_GENERATED_AUDIO_DIR
        Resources::Instance().AddOverlay("Audios", SKYLIFT_GENERATED_AUDIO_DIR);
#endif
        PlatformOptions window;
        window.headless = true;
        window.width = 320; // drawing still happens, at a size that costs little
        window.height = 180;
        std::string error;
        ASSERT_TRUE(platform_.Open(window, error)) << error;
        app::RegisterAllComponents();
        app::RunOptions options;
        options.headless = true;
        const auto data = std::filesystem::path(SKYLIFT_TEST_SCRATCH) / "data";
        std::filesystem::create_directories(data);
        engine_ = std::make_unique<Engine>();
        ASSERT_TRUE(app::InstallSystems(*engine_, options, data, platform_, error)) << error;
    }
    void TearDown() override { engine_.reset(); }

    Engine& World() { return *engine_; }

    /// Runs frames of `dt` until `seconds` of game time have passed, calling `each` after every one.
    template <class F> void Run(double seconds, F&& each, float dt = 1.0f / 30.0f) {
        const double end = Time::GameTime() + seconds - 1e-6;
        while (Time::GameTime() < end) {
            engine_->Frame(dt);
            each();
        }
    }
    void Run(double seconds, float dt = 1.0f / 30.0f) {
        Run(seconds, [] {}, dt);
    }

    GameObject* Must(const std::string& path) {
        GameObject* go = engine_->Find(path);
        EXPECT_NE(go, nullptr) << "no object \"" << path << "\"";
        return go;
    }

    /// The log's warnings and errors so far, one per line (for failure messages).
    static std::string Complaints() {
        std::string out;
        for (auto& l : Log::Last(200))
            if (l.level != LogLevel::Info) out += std::string(Log::LevelName(l.level)) + ": " + l.text + "\n";
        return out;
    }

    Platform platform_; // outlives the engine: renderers hand their pictures back to it
    std::unique_ptr<Engine> engine_;
};

} // namespace sky::sandbox::testing
