#pragma once
// A world for the dialogs' tests: the game's one shared setup with the real assets, a real settings
// store in a data folder of the test's own (kept across restarts of the engine within a test, so a
// "later start" reads what an earlier one wrote), the real StoreSettings.json, a host whose address
// opener records instead of starting a browser, a chosen device language and store variant, and
// helpers to tap UI objects and press the back key. Optionally the headless drawing surface.
#include "../support/LevelWorld.hpp"

#include "game/core/App.hpp"
#include "game/setup/setup.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/host/host_system.hpp"
#include "engine/settings/settings_system.hpp"
#include "engine/ui/ui.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace dialogtest {

namespace fs = std::filesystem;

struct Boot {
    std::string lang = "en";
    ExportType exportType = ExportType::GoogleFree;
    /// Draw frames on the headless surface (640 x 360).
    bool draw = false;
    bool physics = false;
};

class DialogWorld : public ::testing::Test {
protected:
    void SetUp() override {
        skylift::RegisterAllComponents();
        sky::Log::Reset();
        sky::Log::SetEcho(false);
        sky::Resources::Instance().SetRoot(SKYLIFT_TEST_ASSETS);
        static const bool overlaid = [] {
#ifdef SKYLIFT_GENERATED_AUDIO_DIR
            sky::Resources::Instance().AddOverlay("Audios", SKYLIFT_GENERATED_AUDIO_DIR);
#endif
            // A stand-in "title" for the back key to go to, used while the package has none.
            sky::Resources::Instance().AddOverlay("Scenes", SKYLIFT_TEST_FIXTURES "/Scenes");
            return true;
        }();
        (void)overlaid;
        data = fs::path(SKYLIFT_TEST_SCRATCH) /
               (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(data);
        fs::create_directories(data);
    }
    void TearDown() override {
        engine.reset();
        App::SetBuildSettings({});
        sky::Log::SetEcho(true);
    }

    /// A new engine (the previous one goes first), as a new start of the game on the same device.
    void Start(const Boot& b = {}) {
        engine.reset();
        App::SetBuildSettings({b.exportType, std::nullopt});
        engine = std::make_unique<sky::Engine>();
        skylift::SetupDef def;
        def.dataFolder = data;
        def.language = b.lang;
        def.offline = true;
        def.physics = b.physics;
        def.platform = b.draw ? &gametest::HeadlessSurface() : nullptr;
        def.openUrl = [this](const std::string& url, std::string&) {
            opened.push_back(url);
            return true;
        };
        std::string error;
        ASSERT_TRUE(skylift::InstallSystems(*engine, def, error)) << error;
        engine->Input().SetScreenSize(b.draw ? sky::Vec2(640, 360) : sky::Vec2(1280, 720));
        ui = engine->GetSystem<sky::UISystem>();
    }

    /// A scene with a camera and a UI root "Canvas" holding `uiChildren`, plus `objects`.
    bool LoadScene(sky::Json uiChildren, sky::Json objects = sky::Json::array(), const std::string& name = "dialogs") {
        using sky::Json;
        Json all = Json::array();
        all.push_back({{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", {0, 0, -10}},
                       {"components", Json::array({{{"type", "Camera"}, {"orthographic", true}, {"orthographicSize", 5.5},
                                                    {"backgroundColor", "#8FD3FF"}}})}});
        all.push_back({{"name", "Canvas"}, {"components", Json::array({{{"type", "UIRoot"}}})}, {"children", uiChildren}});
        for (auto& o : objects) all.push_back(o);
        if (!engine->LoadSceneFromJson(Json{{"objects", all}}, name)) return false;
        Frames(1);
        return true;
    }
    /// An instance of a template of the package.
    static sky::Json Instance(const std::string& templateName) { return {{"template", "Prefabs/" + templateName}}; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    double GameTime() const { return engine->GetClock().gameTime; }

    sky::GameObject* Find(const std::string& path) { return engine->Find(path); }
    template <class T> T* FindComponent() { return engine->FindObjectOfType<T>(true); }
    int Count(const std::string& name) {
        int n = 0;
        engine->ForEachObject([&](sky::GameObject* g) { n += g->IsAlive() && g->Name() == name; });
        return n;
    }

    /// Input pixels of the middle of a UI object's hit area (or of its origin).
    sky::Vec2 ScreenOf(sky::GameObject* go) {
        sky::Mat4 m;
        EXPECT_TRUE(sky::UISystem::ToUi(go, m)) << go->Path() << " is not on the UI";
        sky::Vec2 c(0, 0);
        if (auto* hit = go->GetComponent<sky::UIHitArea>()) c = hit->center;
        sky::Vec4 p = m * sky::Vec4(c.x, c.y, 0, 1);
        return ui->Space().ToScreen(sky::Vec2(p.x, p.y));
    }
    void Pointer(sky::InputEvent::Type type, sky::Vec2 at) {
        sky::InputEvent e;
        e.type = type;
        e.time = engine->GetClock().unscaledTime;
        e.position = at;
        engine->Input().Push(e);
    }
    /// A finger down on the object (delivered next frame).
    void PressDown(sky::GameObject* go) {
        last_ = ScreenOf(go);
        Pointer(sky::InputEvent::Type::Down, last_);
        Frames(1);
    }
    void Lift() {
        Pointer(sky::InputEvent::Type::Up, last_);
        Frames(1);
    }
    void Tap(sky::GameObject* go) {
        ASSERT_NE(go, nullptr);
        PressDown(go);
        Lift();
    }
    void BackKey() {
        sky::InputEvent e;
        e.type = sky::InputEvent::Type::Key;
        e.key = "back";
        e.time = engine->GetClock().unscaledTime;
        engine->Input().Push(e);
        Frames(1);
    }

    sky::SettingsStore& Store() { return engine->GetSystem<sky::SettingsSystem>()->Store(); }
    /// What the settings file on the disk holds now (a store of its own, as the next start reads it).
    int StoredInt(const std::string& key) {
        sky::SettingsStore disk(data);
        return disk.GetInt(key, 12345);
    }
    sky::Host& Host() { return *sky::HostSystem::Current(); }

    static constexpr float kFrame = 1.0f / 60;

    fs::path data;
    std::unique_ptr<sky::Engine> engine;
    sky::UISystem* ui = nullptr;
    std::vector<std::string> opened;

private:
    sky::Vec2 last_{0, 0};
};

} // namespace dialogtest
