#pragma once
// A small level world for the game's tests: an engine put together by the game's one shared setup
// (gestures, physics, UI, tweens, animation, silent audio, a scratch settings store, offline host),
// every component type of the engine and the game, the generated sounds as "Audios/", a level
// built in code, and helpers to touch the screen and to run simulated seconds. One frame is 1/60 s,
// so physics runs 50 steps a second as it does in the game.
#include "engine/animation/animation.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "engine/settings/settings_system.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
#include "game/setup/setup.hpp"

#include "game/core/App.hpp"
#include "game/core/MgrData.hpp"
#include "game/player/GameController.hpp"
#include "game/player/IDragonHelper.hpp"
#include "game/player/helicopterMove.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <filesystem>
#include <unistd.h>

namespace gametest {

/// The headless drawing surface for tests that need the renderer (visibility calls, what a camera
/// sees), 640 x 360, opened once for the whole program: it outlives every engine, since renderers
/// hand their pictures back to it.
inline sky::Platform& HeadlessSurface() {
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

/// A level scene built in code: two cameras on a rig, the touch helper, a start point over a start
/// platform, whatever extra objects a test adds, and the level controller last (so everything else
/// exists when its creation step runs).
struct LevelPlan {
    /// The session's chosen helicopter; "fixture/..." names come from this folder's fixtures.
    std::string helicopter = "fixture/helicopter-line1";
    sky::Vec3 born{0, 0, 0};
    std::vector<sky::Vec3> corners{{-30, 20, 0}, {30, -10, 0}};
    std::vector<float> limits{40, -30, -60, 60};
    bool platform = true;
    sky::Json extraObjects = sky::Json::array();
    /// Merged into the GameController component's fields.
    sky::Json controller = sky::Json::object();
    /// Merged into both cameras' MainCameraZuv fields.
    sky::Json camera = sky::Json::object();
};

class LevelWorld : public ::testing::Test {
protected:
    LevelWorld() {
        skylift::RegisterAllComponents();
        sky::Log::Reset();
        sky::Log::SetEcho(false);
        sky::Resources::Instance().SetRoot(SKYLIFT_TEST_ASSETS);
#ifdef SKYLIFT_GENERATED_AUDIO_DIR
        static const bool overlaid = [] {
            sky::Resources::Instance().AddOverlay("Audios", SKYLIFT_GENERATED_AUDIO_DIR);
            return true;
        }();
        (void)overlaid;
#endif
        engine.Input().SetScreenSize({1280, 720});
        skylift::SetupDef def;
        // A data folder per test process: ctest runs the tests of one program as processes of their
        // own, many at once, and they must not write one settings file together. Emptied for every
        // test, so no test sees what an earlier one (or an old process that had the same number)
        // stored: the island select's rating prompt counts its showings there and pops up over the
        // islands from the fourth on.
        def.dataFolder = std::filesystem::path(SKYLIFT_TEST_SCRATCH) / ("data-" + std::to_string(::getpid()));
        std::filesystem::remove_all(def.dataFolder);
        std::filesystem::create_directories(def.dataFolder);
        def.offline = true;
        def.openUrl = [](const std::string&, std::string& error) {
            error = "tests open nothing";
            return false;
        };
        std::string error;
        if (!skylift::InstallSystems(engine, def, error)) ADD_FAILURE() << error;
        input = engine.GetSystem<sky::InputSystem>();
        physics = engine.GetSystem<sky::PhysicsSystem>();
        ui = engine.GetSystem<sky::UISystem>();
        static const bool fixtures = [] {
            sky::Resources::Instance().AddOverlay("Prefabs/fixture", SKYLIFT_TEST_FIXTURES "/Prefabs");
            return true;
        }();
        (void)fixtures;
    }

    static sky::Json Vec(const sky::Vec3& v) { return sky::Json::array({v.x, v.y, v.z}); }

    /// The tip arrow's pictures on a canvas named "Canvas": "Arrow" (tagged "arrowTip") > "Inner" >
    /// "Dino".
    static sky::Json ArrowCanvas() {
        auto picture = [](const char* name, sky::Json children) {
            return sky::Json{{"name", name},
                             {"components", sky::Json::array({{{"type", "UISprite"}, {"size", {60, 60}}}})},
                             {"children", children}};
        };
        sky::Json img = picture("Arrow", sky::Json::array({picture("Inner", sky::Json::array({picture("Dino", sky::Json::array())}))}));
        img["tag"] = "arrowTip";
        return {{"name", "Canvas"}, {"components", sky::Json::array({{{"type", "UIRoot"}}})}, {"children", sky::Json::array({img})}};
    }

    static sky::Json LevelJson(const LevelPlan& plan) {
        using sky::Json;
        Json cameraZuv = {{"type", "MainCameraZuv"}, {"isReset", true}, {"isOffset", false}, {"isLate", false}};
        cameraZuv.update(plan.camera);
        Json objects = Json::array();
        objects.push_back({{"name", "Camera Rig"},
                           {"children",
                            Json::array({{{"name", "Main Camera"},
                                          {"tag", "MainCamera"},
                                          {"position", {0, 0, -10}},
                                          {"components", Json::array({{{"type", "Camera"}, {"fieldOfView", 60}}, cameraZuv})}},
                                         {{"name", "Late Camera"},
                                          {"tag", "LateCamera"},
                                          {"position", {0, 0, -10}},
                                          {"components",
                                           Json::array({{{"type", "Camera"}, {"fieldOfView", 60}, {"depth", 1},
                                                         {"clearFlags", "Depth"}, {"cullingMask", 0}},
                                                        cameraZuv})}}})}});
        objects.push_back({{"name", "FingerGesture"},
                           {"components", Json::array({{{"type", "GestureRecognizer"}}, {{"type", "FingerHelper"}}})}});
        objects.push_back({{"name", "born"}, {"tag", "born"}, {"position", Vec(plan.born)}});
        if (plan.platform)
            objects.push_back({{"name", "Platform"},
                               {"tag", "startPlatform"},
                               {"position", Vec(plan.born + sky::Vec3(0, -1.1f, 0))},
                               {"components", Json::array({{{"type", "BoxCollider2D"}, {"size", {4, 0.4}}}})}});
        for (auto& o : plan.extraObjects) objects.push_back(o);
        Json corners = Json::array();
        for (auto& c : plan.corners) corners.push_back(Vec(c));
        Json gc = {{"type", "GameController"}, {"helicopterCorners", corners}, {"cameraLimitRange", plan.limits}};
        gc.update(plan.controller);
        objects.push_back({{"name", "GameController"}, {"components", Json::array({gc})}});
        return Json{{"objects", objects}};
    }

    /// Chooses the helicopter, loads the level and runs its first frame.
    bool LoadLevel(const LevelPlan& plan = {}) {
        if (auto* data = App::MgrData()) data->chooseHelicopter = plan.helicopter;
        if (!engine.LoadSceneFromJson(LevelJson(plan), "level")) return false;
        return FirstFrame();
    }
    /// The same with one of the game's own level scenes ("ex1" ... "ex6").
    bool LoadIsland(const std::string& scene, const std::string& helicopter) {
        if (auto* data = App::MgrData()) data->chooseHelicopter = helicopter;
        if (!engine.LoadSceneNow(scene)) return false;
        return FirstFrame();
    }

    /// A second after the load: parked where the level put it (the start point raised by the
    /// variant's offset), its gear resting on the pad, and still. A collider that reached into the
    /// pad would have been pushed up off that height, one that stopped short would hover over it.
    void ExpectParkedOnThePad(float startHeightOffset) {
        auto* pad = engine.FindWithTag("startPlatform");
        ASSERT_NE(pad, nullptr);
        sky::Vec2 lo, hi, heliLo, heliHi;
        ASSERT_TRUE(pad->GetComponent<sky::Collider2D>()->Bounds(lo, hi));
        ASSERT_TRUE(heli->Go().GetComponent<sky::Collider2D>()->Bounds(heliLo, heliHi));
        EXPECT_NEAR(HeliPos().y, 1.9f + startHeightOffset, 0.01f);
        EXPECT_NEAR(heliLo.y, hi.y, 0.02f) << "resting on the pad";
        EXPECT_EQ(heli->state, helicopterState::stop);
    }

    sky::Camera* MainCamera() { return sky::Camera::Main(); }
    /// Input pixels (y down) of a world point as the main camera shows it.
    sky::Vec2 PixelsOf(const sky::Vec3& world) {
        sky::Camera* cam = MainCamera();
        sky::Vec3 s = cam->WorldToScreenPoint(world);
        return cam->InputFromScreenPoint(sky::Vec2(s.x, s.y));
    }
    /// Puts the finger down on a world point (and keeps it there).
    void Press(const sky::Vec3& world) { Down(PixelsOf(world)); }
    /// Moves the resting finger to (the pixels of) a world point, as the camera shows it now.
    void Drag(const sky::Vec3& world) { Move(PixelsOf(world)); }
    void Release() { Up(lastPixels_); }

    /// Touches the screen once and runs until the take-off is over: the helicopter flies, has the
    /// finger back and the last of the overlapping launch routines has ended (3.3 s after the touch).
    void TakeOff() {
        Press(heli->GetTransform().Position() + sky::Vec3(0, 3, 0));
        Frames(2);
        Release();
        Seconds(3.3);
    }

    sky::Vec3 HeliPos() const { return heli->GetTransform().Position(); }

private:
    bool FirstFrame() {
        Frames(1);
        level = GameController::_instance.Get();
        heli = level ? level->helicopterCom.Get() : nullptr;
        return level && heli;
    }

protected:
    GameController* level = nullptr;
    helicopterMove* heli = nullptr;

    static constexpr float kFrame = 1.0f / 60;

    /// Queues a raw pointer event (y-down input pixels) for the next frame.
    void Touch(sky::InputEvent::Type type, sky::Vec2 inputPixels, int finger = 0) {
        sky::InputEvent e;
        e.type = type;
        e.time = engine.GetClock().unscaledTime;
        e.finger = finger;
        e.position = inputPixels;
        lastPixels_ = inputPixels;
        engine.Input().Push(e);
    }
    void Down(sky::Vec2 p, int finger = 0) { Touch(sky::InputEvent::Type::Down, p, finger); }
    void Move(sky::Vec2 p, int finger = 0) { Touch(sky::InputEvent::Type::Move, p, finger); }
    void Up(sky::Vec2 p, int finger = 0) { Touch(sky::InputEvent::Type::Up, p, finger); }

    /// Called after every frame that Frames() runs: a world that watches something frame by frame
    /// (sounds started, a state machine) does it here.
    virtual void AfterFrame() {}
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(kFrame);
            AfterFrame();
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    /// A child's finger on the way to a waiting dinosaur at `at()`: held above it (at least at
    /// height 7, clear of the scenery) while more than 3 units away, then on it, until `waiting()`
    /// ends or `seconds` pass. The finger stays down; the seconds flown are returned.
    double SteerToDinosaur(const std::function<sky::Vec3()>& at, const std::function<bool()>& waiting, double seconds) {
        bool pressed = false;
        double waited = 0;
        while (waiting() && waited < seconds) {
            const sky::Vec3 p = at();
            const sky::Vec3 aim = std::fabs(HeliPos().x - p.x) > 3 ? sky::Vec3(p.x, std::max(p.y + 5, 7.0f), 0) : p;
            if (!pressed) {
                Press(aim);
                pressed = true;
            } else {
                Drag(aim);
            }
            Frames(1);
            waited += kFrame;
        }
        return waited;
    }
    /// Runs frames until `done` holds or `seconds` have passed; whether it held.
    /// The whole of a level's rescue as a child flies it: to each dinosaur the level points at in
    /// turn, the finger let go over it, until it is on board and the helicopter flies again. Run it
    /// in ASSERT_NO_FATAL_FAILURE. `onLetGo`, if given, sees each dinosaur as the finger lets go and
    /// returns what to check once that dinosaur is on board.
    void RescueEveryDinosaur(const std::function<std::function<void()>(sky::GameObject*)>& onLetGo = {}) {
        const auto rescued = [&] { return level->helperCount; };
        for (std::size_t n = 0; n < level->helpers.size(); ++n) {
            sky::GameObject* dino = level->getShortTarget();
            ASSERT_NE(dino, nullptr) << n << " rescued, yet none is waiting";
            SCOPED_TRACE(dino->Name());
            auto* rescue = IDragonHelper::Of(dino);
            ASSERT_NE(rescue, nullptr);
            const int before = rescued();
            const double waited = SteerToDinosaur([&] { return dino->GetTransform().Position(); },
                                                  [&] { return rescue->getCurrentFSMName() == "idle"; }, 90);
            ASSERT_NE(rescue->getCurrentFSMName(), "idle")
                << "never reached after " << waited << " s; at " << HeliPos().x << ", " << HeliPos().y << ", state "
                << static_cast<int>(heli->state) << ", aiming " << !heli->canOperation << ", target "
                << heli->targetPosition.x << ", " << heli->targetPosition.y;
            Release();
            const std::function<void()> onBoard = onLetGo ? onLetGo(dino) : nullptr;
            ASSERT_TRUE(RunUntil([&] { return rescued() > before; }, 30)) << "stuck in \"" << rescue->getCurrentFSMName() << "\"";
            EXPECT_FALSE(dino->ActiveInHierarchy());
            if (onBoard) onBoard();
            ASSERT_TRUE(RunUntil([&] { return heli->state == helicopterState::fly; }, 5));
        }
    }

    /// On to the end pad, high, the finger held ahead of the helicopter up to `lastX`, until the end
    /// zone takes the helicopter over (within a minute).
    bool FlyIntoTheEndZone(float lastX) {
        Press(sky::Vec3(HeliPos().x + 6, 7, 0));
        const bool taken = RunUntil([&] {
            Drag(sky::Vec3(std::min(HeliPos().x + 6, lastX), 7, 0));
            return heli->state != helicopterState::fly && heli->state != helicopterState::control;
        }, 60);
        Release();
        return taken;
    }

    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    double Now() { return engine.GetClock().gameTime; }

    sky::Engine engine;
    sky::InputSystem* input = nullptr;
    sky::PhysicsSystem* physics = nullptr;
    sky::UISystem* ui = nullptr;

private:
    sky::Vec2 lastPixels_{0, 0};
};

} // namespace gametest
