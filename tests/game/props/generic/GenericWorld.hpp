#pragma once
// The level world of the generic behaviours' tests: the shared LevelWorld (every system of the
// game's setup) plus the render system on a small headless surface, because visibility calls come
// from the cameras drawing; a world picker so the UI toolkit's press listeners reach world objects
// with a collider; and clips of our own written as "Audios/generic/...".
#include "support/GameTest.hpp"
#include "support/LevelWorld.hpp"

#include "engine/physics/physics2d.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/props/generic/register_generic.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace generictest {

class GenericWorld : public gametest::LevelWorld {
protected:
    static constexpr int kWidth = 640, kHeight = 360;

    GenericWorld() {
        RegisterGenericPropsComponents();
        sky::Log::Reset();
        static const bool clips = [] {
            auto dir = std::filesystem::path(SKYLIFT_TEST_SCRATCH) / "clips";
            for (const char* n : {"a", "b", "loop"}) gametest::WriteWav(dir / (std::string(n) + ".wav"), n[0] == 'l' ? 2.0 : 0.5);
            sky::Resources::Instance().AddOverlay("Audios/generic", dir);
            return true;
        }();
        (void)clips;
        engine.Input().SetScreenSize({kWidth, kHeight});
        render = engine.AddSystem(std::make_unique<sky::RenderSystem>(Surface()));
        ui->SetWorldPicker([this](sky::Vec2 pixels) -> sky::GameObject* {
            sky::Camera* cam = sky::Camera::Main();
            if (!cam) return nullptr;
            sky::Vec3 w = OnPlane(cam, pixels);
            sky::Collider2D* c = sky::Physics2D::OverlapPoint(sky::Vec2(w.x, w.y));
            return c ? c->GetGameObject() : nullptr;
        });
    }

    /// The program's one headless surface (support/LevelWorld.hpp), 640 x 360.
    static sky::Platform& Surface() { return gametest::HeadlessSurface(); }

    /// Where the ray through input pixels meets the play plane z = 0.
    static sky::Vec3 OnPlane(sky::Camera* cam, sky::Vec2 pixels) {
        sky::Vec2 s = cam->ScreenPointFromInput(pixels);
        sky::Vec3 a = cam->ScreenToWorldPoint(sky::Vec3(s.x, s.y, cam->nearClipPlane));
        sky::Vec3 b = cam->ScreenToWorldPoint(sky::Vec3(s.x, s.y, cam->farClipPlane));
        return a + (b - a) * (-a.z / (b.z - a.z));
    }

    /// A scene of a main camera (perspective at z = -10 unless orthographic) and `objects`.
    bool LoadScene(sky::Json objects, bool orthographic = false, float size = 5) {
        sky::Json cam = {{"type", "Camera"}, {"orthographic", orthographic}, {"orthographicSize", size}, {"fieldOfView", 60}};
        objects.insert(objects.begin(), sky::Json{{"name", "Main Camera"},
                                                  {"tag", "MainCamera"},
                                                  {"position", {0, 0, -10}},
                                                  {"components", sky::Json::array({cam})}});
        if (!engine.LoadSceneFromJson(sky::Json{{"objects", objects}}, "generic")) return false;
        Frames(1);
        return true;
    }

    /// An object showing the sample star picture (1 x 1 unit) at `at`, with extra components.
    static sky::Json Seen(const std::string& name, sky::Vec3 at, sky::Json components = sky::Json::array(),
                          sky::Json children = sky::Json::array()) {
        components.insert(components.begin(),
                          sky::Json{{"type", "SpriteRenderer"}, {"sprite", "Textures/sample/star.svg"}, {"size", {1, 1}}});
        return {{"name", name}, {"position", Vec(at)}, {"components", components}, {"children", children}};
    }

    /// Sound objects of a clip alive now (MgrAudio names them "Audio:" + clip name).
    int Sounding(const std::string& clip) {
        int n = 0;
        engine.ForEachObject([&](sky::GameObject* g) { n += g->IsAlive() && g->Name() == "Audio:" + clip; });
        return n;
    }

    static bool Logged(sky::LogLevel level, const std::string& part) {
        for (auto& l : sky::Log::Last(200))
            if (l.level == level && l.text.find(part) != std::string::npos) return true;
        return false;
    }

    sky::RenderSystem* render = nullptr;
};

} // namespace generictest
