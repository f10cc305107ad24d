#pragma once
// The ad tests' world: the real local ad server (tools/adserver/adserver.py) started on a free port,
// an engine put together by the game's shared setup over the real assets, with store settings that
// point the network check and the ad server at that port, a headless drawing surface, and a small
// stand-in number lock (the dialogs' own lock is tested with the dialogs) whose right and wrong
// answers the test gives.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/host/host_system.hpp"
#include "engine/net/net_system.hpp"
#include "engine/platform/platform.hpp"
#include "engine/ui/ui.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/ads/AdButton.hpp"
#include "game/ads/AdItem.hpp"
#include "game/ads/AdView.hpp"
#include "game/content/INumLockView.hpp"
#include "game/core/App.hpp"
#include "game/setup/setup.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace adstest {

namespace fs = std::filesystem;

/// Stands in for the dialogs' number lock: keeps the handler; the test answers for the grown-up.
class TestNumLock : public sky::Component, public INumLockView {
public:
    void Init(std::function<void()> successfulHandle) override { handle_ = std::move(successfulHandle); }
    /// The right answer: the caller's action runs, and the lock goes.
    void AnswerRight() {
        auto h = handle_;
        GetEngine().Destroy(GetGameObject());
        if (h) h();
    }
    /// A wrong answer: the lock goes without calling anyone.
    void AnswerWrong() { GetEngine().Destroy(GetGameObject()); }

private:
    std::function<void()> handle_;
};

/// The ad server as a child process of the test.
class AdServer {
public:
    AdServer() = default;
    AdServer(const AdServer&) = delete;
    ~AdServer() { Stop(); }

    /// Starts it with `options` (--missing NAME, --hang NAME, --cut NAME, --config FILE) and waits
    /// until it listens.
    void Start(const fs::path& folder, std::vector<std::string> options = {}) {
        Stop();
        fs::create_directories(folder);
        portFile_ = folder / "port";
        log_ = folder / "requests.log";
        fs::remove(portFile_);
        fs::remove(log_);
        std::vector<std::string> args = {SKYLIFT_PYTHON, SKYLIFT_ADSERVER, "--port", "0", "--port-file", portFile_.string(),
                                         "--log", log_.string(), "--catalogue", SKYLIFT_ADSERVER_CATALOGUE};
        args.insert(args.end(), options.begin(), options.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            // The server goes with the test: a test that crashes or is killed leaves no server behind.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ASSERT_GT(pid_, 0) << "could not start the ad server";
        for (int i = 0; i < 500 && !fs::exists(portFile_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(portFile_);
        in >> port_;
        ASSERT_GT(port_, 0) << "the ad server did not say its port";
    }
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    int Port() const { return port_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/ad/"; }
    /// Every request so far, one "GET /ad/... STATUS" line each.
    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    int CountRequests(const std::string& part) const {
        int n = 0;
        for (auto& r : Requests()) n += r.find(part) != std::string::npos;
        return n;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    fs::path portFile_, log_;
};

inline sky::Platform& Surface() {
    static sky::Platform* platform = [] {
        auto* p = new sky::Platform();
        sky::PlatformOptions o;
        o.headless = true;
        o.width = 640;
        o.height = 360;
        std::string error;
        if (!p->Open(o, error)) ADD_FAILURE() << "headless surface: " << error;
        return p;
    }();
    return *platform;
}

struct GameOptions {
    ExportType store = ExportType::GoogleFree;
    /// The ad server base for every store; "" names none (as the shipped settings do); "server" is
    /// the test's server.
    std::string adServer = "server";
    bool offline = false;
    std::string language = "en";
    /// The data folder's name under the test's scratch folder (a later launch reuses it).
    std::string data = "data";
};

class AdsWorld : public ::testing::Test {
protected:
    void SetUp() override {
        sky::Log::SetEcho(std::getenv("SKYLIFT_ADS_ECHO") != nullptr);
        sky::Log::Reset();
        skylift::RegisterAllComponents();
        sky::ComponentRegistry::Instance().Register<TestNumLock>("TestNumLock");
        App::SetBuildSettings({});
        AdView::ResetShared();
        scratch = fs::path(SKYLIFT_TEST_SCRATCH) / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                                                    "." + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::string name = scratch.filename().string();
        for (char& c : name)
            if (c == '/') c = '_';
        scratch = scratch.parent_path() / name;
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override {
        engine.reset();
        server.Stop();
        auto& r = sky::Resources::Instance();
        if (provider) r.RemoveProvider(provider);
        provider = 0;
        r.ClearCache();
        App::SetBuildSettings({});
        AdView::ResetShared();
        sky::Log::SetEcho(true);
    }

    /// A configuration file for the server's --config, from the catalogue's with `change` applied.
    fs::path WriteConfig(const std::function<void(sky::Json&)>& change, const std::string& name = "config.json") {
        std::ifstream in(fs::path(SKYLIFT_ADSERVER_CATALOGUE) / "AdConfig.json");
        sky::Json j = sky::Json::parse(in);
        change(j);
        fs::path file = scratch / name;
        std::ofstream(file) << j.dump(2);
        return file;
    }
    fs::path WriteText(const std::string& text, const std::string& name) {
        fs::path file = scratch / name;
        std::ofstream(file) << text;
        return file;
    }

    /// A fresh engine over the real assets with a UI root scene and the ad button in it.
    void StartGame(const GameOptions& o = {}) {
        engine.reset();
        auto& r = sky::Resources::Instance();
        r.SetRoot(SKYLIFT_TEST_ASSETS);
#ifdef SKYLIFT_GENERATED_AUDIO_DIR
        static const bool overlaid = [] {
            sky::Resources::Instance().AddOverlay("Audios", SKYLIFT_GENERATED_AUDIO_DIR);
            return true;
        }();
        (void)overlaid;
#endif
        if (provider) r.RemoveProvider(provider);
        const std::string base = o.adServer == "server" ? server.Base() : o.adServer;
        sky::Json store = {{"urlSchemes", {"market", "itms-apps", "amzn", "appmarket"}},
                           {"reachability", {{"host", "127.0.0.1"}, {"port", server.Port() > 0 ? server.Port() : 9}}},
                           {"adServer", {{"google", base}, {"amazon", base}, {"huawei", base}, {"appleCN", base}, {"apple", base}}}};
        const std::string storeText = store.dump();
        const std::string lockText =
            sky::Json{{"name", "NumLockView"}, {"components", sky::Json::array({{{"type", "TestNumLock"}}})}}.dump();
        provider = r.AddProvider([storeText, lockText](const std::string& path) -> std::optional<std::string> {
            if (path == "StoreSettings.json") return storeText;
            if (path == "Lock/NumLockView.json") return lockText;
            return std::nullopt;
        });
        r.ClearCache();
        App::SetBuildSettings({.exportType = o.store});
        opened.clear();

        engine = std::make_unique<sky::Engine>();
        engine->Input().SetScreenSize({640, 360});
        skylift::SetupDef def;
        def.dataFolder = scratch / o.data;
        fs::create_directories(def.dataFolder);
        def.platform = &Surface();
        def.physics = false;
        def.offline = o.offline;
        def.language = o.language;
        def.openUrl = [this](const std::string& url, std::string&) {
            opened.push_back(url);
            return true;
        };
        std::string error;
        ASSERT_TRUE(skylift::InstallSystems(*engine, def, error)) << error;
        // Short time-outs, so a server that hangs fails a request within the test's patience.
        engine->GetSystem<sky::NetSystem>()->Client().SetTimeouts(std::chrono::milliseconds(1000),
                                                                std::chrono::milliseconds(1500));
        // A menu scene places the ready-made button under its UI root, as any scene would.
        sky::Json scene = {{"objects", sky::Json::array({{{"name", "UI"},
                                                          {"components", sky::Json::array({{{"type", "UIRoot"}}})},
                                                          {"children", sky::Json::array({{{"template", "Ad/AdButton"}}})}}})}};
        ASSERT_TRUE(engine->LoadSceneFromJson(scene, "adtest"));
        ui = engine->Find("UI");
        ASSERT_NE(ui, nullptr);
        button = sky::Ref<AdButton>(engine->FindObjectOfType<AdButton>());
        ASSERT_TRUE(button) << "the scene's ad button did not come up";
    }

    /// One frame of 1/60 s; while requests are under way the worker gets a moment first.
    void Step() {
        auto* net = engine->GetSystem<sky::NetSystem>();
        if (net && net->Client().Pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        engine->Frame(1.0f / 60);
    }
    /// Frames until `done` or `realSeconds` of wall-clock time (requests take real time).
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 15) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Step();
    }

    /// A tap (down, then up a frame later) on the middle of a UI object.
    void Tap(sky::GameObject* go) {
        ASSERT_NE(go, nullptr);
        sky::Mat4 m;
        ASSERT_TRUE(sky::UISystem::ToUi(go, m));
        sky::UiSpace space;
        space.screen = engine->Input().ScreenSize();
        sky::Vec2 px = space.ToScreen({m[3].x, m[3].y});
        for (auto type : {sky::InputEvent::Type::Down, sky::InputEvent::Type::Up}) {
            sky::InputEvent e;
            e.type = type;
            e.time = engine->GetClock().unscaledTime;
            e.position = px;
            engine->Input().Push(e);
            Step();
        }
    }

    /// Scrolls the wall's column (as a finger would) until the card is on screen, then taps it.
    void TapCard(AdItem* card) {
        ASSERT_NE(card, nullptr);
        if (AdView* wall = Wall())
            if (auto* scroll = wall->_MoveView->GetComponent<sky::UIScrollView>(); scroll && scroll->Enabled()) {
                sky::Mat4 m;
                ASSERT_TRUE(sky::UISystem::ToUi(card->GetGameObject(), m));
                scroll->MoveBy({0, -m[3].y});
                scroll->MoveBy(scroll->Overshoot());
            }
        Tap(card->m_Tex->GetGameObject());
    }

    AdView* Wall() const { return engine->FindObjectOfType<AdView>(); }
    std::vector<AdItem*> Cards() const {
        std::vector<AdItem*> out;
        if (AdView* w = Wall())
            for (auto& c : w->Cards())
                if (c) out.push_back(c.Get());
        return out;
    }
    AdItem* CardFor(std::int32_t app) const {
        for (AdItem* c : Cards())
            if (c->m_Message.AppID == app) return c;
        return nullptr;
    }
    /// Taps the button and waits for the wall's cards (all `count` laid out).
    void OpenWall(std::size_t count) {
        ASSERT_TRUE(RunUntil([&] { return button && button->Ready(); })) << "the ad button never got ready";
        ASSERT_TRUE(button->Listening());
        Tap(button->_Button.Get());
        ASSERT_TRUE(RunUntil([&] { return Wall() && Cards().size() >= count; })) << "the wall did not lay out " << count << " cards";
    }
    std::vector<TestNumLock*> Locks() const { return engine->FindObjectsOfType<TestNumLock>(); }

    static bool Logged(sky::LogLevel level, const std::string& part) {
        for (auto& l : sky::Log::Last(500))
            if (l.level == level && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    void Screenshot(const std::string& name) {
        fs::path file = scratch / name;
        std::string error;
        EXPECT_TRUE(Surface().SaveScreenshot(file.string(), error)) << error;
        if (const char* keep = std::getenv("SKYLIFT_ADS_SHOTS")) {
            fs::create_directories(keep);
            fs::copy_file(file, fs::path(keep) / name, fs::copy_options::overwrite_existing);
        }
    }

    fs::path scratch;
    AdServer server;
    std::unique_ptr<sky::Engine> engine;
    sky::GameObject* ui = nullptr;
    sky::Ref<AdButton> button;
    std::vector<std::string> opened;
    int provider = 0;
};

} // namespace adstest
