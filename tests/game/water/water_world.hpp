#pragma once
// The water tests' world: the shared level world with the water's components, and scenes made of a
// main camera, waters built by the authoring tool's own code, and whatever bodies a test adds.
#include "support/LevelWorld.hpp"

#include "game/water/FloatingObject.hpp"
#include "game/water/Water.hpp"
#include "game/water/WaterDetector.hpp"
#include "game/water/register_water.hpp"
#include "tools/waterbuild/waterbuild.hpp"

#include "engine/core/random.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_system.hpp"

#include <cmath>
#include <string>

namespace watertest {

using sky::Json;

class WaterWorld : public gametest::LevelWorld {
protected:
    WaterWorld() {
        RegisterWaterComponents();
        sky::Random::InitState(7);
    }

    /// A water object with `settings` merged into the Water component, built as the tool builds it;
    /// `handEdits` are merged in after the build (as a designer editing the built file would).
    static Json WaterObject(const std::string& name, sky::Vec3 position, Json settings, Json handEdits = Json::object()) {
        Json water = {{"type", "Water"}, {"_Size", {20, 4}}, {"_EdgeCount", 40}, {"_Color", "#2E9BD6"}};
        for (auto& [k, v] : settings.items()) water[k] = v;
        Json object = {{"name", name}, {"position", {position.x, position.y, position.z}}, {"components", Json::array({water})}};
        waterbuild::Json built = waterbuild::Json::parse(Json{{"objects", Json::array({object})}}.dump());
        int waters = 0;
        std::string error;
        if (!waterbuild::BuildAll(built, waters, error)) {
            ADD_FAILURE() << "the tool refused " << name << ": " << error;
            return object;
        }
        Json out = Json::parse(built["objects"][0].dump());
        for (auto& c : out["components"])
            if (c["type"] == "Water")
                for (auto& [k, v] : handEdits.items()) c[k] = v;
        return out;
    }

    /// A dynamic box (or ball) with an optional FloatingObject.
    static Json Body(const std::string& name, sky::Vec3 position, sky::Vec2 size, float mass, Json floating,
                     bool ball = false, float angle = 0) {
        Json comps = Json::array();
        comps.push_back({{"type", "Rigidbody2D"}, {"mass", mass}});
        if (ball) comps.push_back({{"type", "CircleCollider2D"}, {"radius", size.x / 2}});
        else comps.push_back({{"type", "BoxCollider2D"}, {"size", {size.x, size.y}}});
        if (!floating.is_null()) {
            Json f = {{"type", "FloatingObject"}, {"_Size", {size.x, size.y}}};
            for (auto& [k, v] : floating.items()) f[k] = v;
            comps.push_back(f);
        }
        return {{"name", name}, {"position", {position.x, position.y, position.z}}, {"rotation", {0, 0, angle}},
                {"components", comps}};
    }

    static Json Camera(sky::Vec3 at = {0, 0, -10}) {
        return {{"name", "Main Camera"},
                {"tag", "MainCamera"},
                {"position", {at.x, at.y, at.z}},
                {"components", Json::array({{{"type", "Camera"}, {"orthographic", true}, {"orthographicSize", 8}}})}};
    }

    /// Loads the objects (a main camera first unless `camera` is false) and runs one frame.
    bool Load(Json objects, bool camera = true) {
        Json all = Json::array();
        if (camera) all.push_back(Camera());
        for (auto& o : objects) all.push_back(o);
        if (!engine.LoadSceneFromJson(Json{{"objects", all}}, "water")) return false;
        Frames(1);
        return true;
    }

    Water* WaterNamed(const std::string& name) {
        sky::GameObject* go = engine.Find(name);
        return go ? go->GetComponent<Water>() : nullptr;
    }
    sky::Rigidbody2D* BodyNamed(const std::string& name) {
        sky::GameObject* go = engine.Find(name);
        return go ? go->GetComponent<sky::Rigidbody2D>() : nullptr;
    }

    /// Steps physics only (the water runs in the physics step): 50 a second.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }

    static bool Bounded(const Water& w, float bound) {
        for (std::size_t i = 0; i < w._NodeYs.size(); ++i)
            if (!std::isfinite(w._NodeYs[i]) || !std::isfinite(w._Velocities[i]) || std::fabs(w._NodeYs[i] - w._Tops[i]) > bound)
                return false;
        return true;
    }

    static int ErrorsMentioning(const std::string& text) {
        int n = 0;
        for (auto& l : sky::Log::Last(200))
            if (l.level == sky::LogLevel::Error && l.text.find(text) != std::string::npos) ++n;
        return n;
    }
    static int Errors() { return static_cast<int>(sky::Log::Count(sky::LogLevel::Error)); }
};

/// A world that also draws (headless), for what depends on the water being seen.
class DrawnWaterWorld : public WaterWorld {
protected:
    DrawnWaterWorld() {
        std::string error;
        if (!SharedPlatform(error)) ADD_FAILURE() << error;
        else engine.AddSystem(std::make_unique<sky::RenderSystem>(*SharedPlatform(error)));
    }
    // One off-screen surface for the whole program: it must outlive every engine's render system,
    // and the base class's engine is destroyed after anything this class holds.
    static sky::Platform* SharedPlatform(std::string& error) {
        static sky::Platform* platform = [&]() -> sky::Platform* {
            auto* p = new sky::Platform();
            sky::PlatformOptions o;
            o.headless = true;
            o.width = 640;
            o.height = 360;
            if (!p->Open(o, error)) return nullptr;
            return p;
        }();
        return platform;
    }
};

} // namespace watertest
