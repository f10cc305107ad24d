#pragma once
// A level for the ending's tests: the shared level world with the real ladder helicopter, drawn on
// the program's small headless surface (the end zone starts its fireworks when its lookout picture
// is seen), an end zone built in code, and helpers to read the session, the loader and the log.
#include "../support/LevelWorld.hpp"

#include "engine/core/log.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/core/MgrData.hpp"
#include "game/ending/endScript.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace ending_test {

using sky::Json;
using sky::Vec3;

class EndingWorld : public gametest::LevelWorld {
protected:
    EndingWorld() {
        engine.Input().SetScreenSize({640, 360});
        engine.AddSystem(std::make_unique<sky::RenderSystem>(gametest::HeadlessSurface()));
    }
    ~EndingWorld() override {
        if (HasFailure())
            for (auto& l : sky::Log::Last(25)) std::cerr << "  log: " << sky::Log::LevelName(l.level) << " " << l.text << "\n";
    }

    static Json Sprite(const char* name, Vec3 at, int order = 0, bool active = true, Json children = Json::array()) {
        Json o = {{"name", name},
                  {"position", Vec(at)},
                  {"components", Json::array({{{"type", "SpriteRenderer"},
                                               {"sprite", "Textures/ending/burst_yellow.svg"},
                                               {"size", {1, 1}},
                                               {"sortingOrder", order}}})},
                  {"children", children}};
        if (!active) o["active"] = false;
        return o;
    }

    /// The end zone: a tall trigger from x 8 to 12, two fireworks (the first with two unlit bursts,
    /// the second with an unlit, a lit and an unlit one), a picture that is raised to the front and
    /// the lookout picture at `lookout` (world).
    static Json EndZone(Vec3 lookout, bool withLookout = true) {
        Json zone = {{"name", "EndZone"},
                     {"position", {10, 0, 0}},
                     {"components", Json::array({{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {4, 40}}}})}};
        Json children = Json::array();
        children.push_back(Sprite("Firework1", {0, 6, 0}, 0, true,
                                  Json::array({Sprite("a", {0, 1, 0}, 0, false), Sprite("b", {1, 1, 0}, 0, false)})));
        children.push_back(Sprite("Firework2", {1, 6, 0}, 0, true,
                                  Json::array({Sprite("a", {0, 1, 0}, 0, false), Sprite("b", {1, 1, 0}),
                                               Sprite("c", {2, 1, 0}, 0, false)})));
        children.push_back(Sprite("Box", {0, -1, 0}, -5));
        Json script = {{"type", "endScript"},
                       {"firework", Json::array({{{"ref", "EndZone/Firework1"}}, {{"ref", "EndZone/Firework2"}}})},
                       {"changeFirework", Json::array({{{"ref", "EndZone/Box"}}})}};
        if (withLookout) {
            Json look = Sprite("Lookout", lookout - Vec3(10, 0, 0));
            children.push_back(look);
            script["seeRend"] = {{"ref", "EndZone/Lookout"}};
        }
        zone["children"] = children;
        zone["components"].push_back(script);
        return zone;
    }

    /// The end point every helicopter is steered to in these levels.
    static constexpr float kEndX = 12, kEndY = 2;

    /// A level with the end zone, flown by the ladder helicopter, taken off and hovering.
    void FlyLevel(Vec3 lookout = {10, 2, 0}, bool withLookout = true, Vec3 endTarget = {kEndX, kEndY, 0}) {
        gametest::LevelPlan plan;
        plan.helicopter = "helicopter-ladder1";
        plan.extraObjects.push_back(ArrowCanvas());
        plan.extraObjects.push_back(EndZone(lookout, withLookout));
        Json targets = Json::array(), values = Json::array();
        for (int i = 0; i < 12; ++i) {
            targets.push_back(Vec(endTarget));
            values.push_back(endTarget.x);
        }
        plan.controller = {{"endTargetPosition", targets}, {"endPosition", values}, {"dragonIndex", 3},
                           {"endDebugPrint", "End_Test"}};
        ASSERT_TRUE(LoadLevel(plan)) << LastLog();
        TakeOff();
        zone = engine.Find("EndZone")->GetComponent<endScript>();
        ASSERT_NE(zone, nullptr);
    }

    /// Two dinosaurs aboard: the end zone counts the children of the carrying slot.
    void CarryTwo() {
        ASSERT_TRUE(heli->savePosition);
        engine.CreateGameObject("carried1", heli->savePosition.Get());
        engine.CreateGameObject("carried2", heli->savePosition.Get());
    }

    /// Sends the hovering helicopter (no finger) to a point.
    void FlyTo(Vec3 p) {
        heli->targetPosition = p;
        heli->currVel = Vec3(0);
    }

    /// An object by its path from a root, switched on or not (Engine::Find sees only active ones).
    sky::GameObject* FindAny(const std::string& path) {
        const auto slash = path.find('/');
        sky::GameObject* root = engine.Find(path.substr(0, slash));
        return root && slash != std::string::npos ? root->Find(path.substr(slash + 1)) : root;
    }
    bool Lit(const char* path) { return FindAny(path) && FindAny(path)->ActiveSelf(); }
    static MgrData* Session() { return App::MgrData(); }
    static MgrLevel* Loader() { return App::MgrLevel(); }

    /// How often `event` has been written to this process's analytics log.
    int AnalyticsCount(const std::string& event) {
        auto* data = engine.GetSystem<sky::SettingsSystem>();
        if (!data) return -1;
        std::ifstream f(data->DataFolder() / "analytics.jsonl");
        int n = 0;
        for (std::string line; std::getline(f, line);)
            if (line.find("\"event\":\"" + event + "\"") != std::string::npos) ++n;
        return n;
    }

    static std::string LastLog() {
        std::string out;
        for (auto& l : sky::Log::Last(15)) out += std::string("\n  ") + sky::Log::LevelName(l.level) + " " + l.text;
        return out;
    }

    endScript* zone = nullptr;
};

} // namespace ending_test
