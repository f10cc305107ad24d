#pragma once
// A level for the stone, fruit and balloon props' tests: the shared level world with the real
// ladder1 helicopter, small props built from data where a test wants them, and a headless surface
// so the cameras have a screen to look through (the fruit and the free balloon care what is seen).
#include "../../support/LevelWorld.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/render_system.hpp"
#include "game/props/stones/register_stones.hpp"

#include <iostream>
#include <memory>
#include <string>

namespace stones_test {
using sky::Json;
using sky::Vec3;

class StonesWorld : public gametest::LevelWorld {
protected:
    StonesWorld() {
        RegisterStonesPropsComponents();
        engine.Input().SetScreenSize({640, 360});
        engine.AddSystem(std::make_unique<sky::RenderSystem>(gametest::HeadlessSurface()));
    }
    ~StonesWorld() override {
        if (HasFailure())
            for (auto& l : sky::Log::Last(20)) std::cerr << "  log: " << sky::Log::LevelName(l.level) << " " << l.text << "\n";
    }
    /// A level with `extra` objects, the helicopter flying and held still at the start point (0, 0).
    void Fly(Json extra = Json::array()) {
        gametest::LevelPlan plan;
        plan.helicopter = "helicopter-ladder1";
        plan.corners = {{-80, 40, 0}, {80, -20, 0}};
        plan.limits = {60, -40, -100, 100};
        plan.extraObjects = std::move(extra);
        plan.extraObjects.push_back(ArrowCanvas());
        ASSERT_TRUE(LoadLevel(plan));
        TakeOff();
        Hold();
    }
    void Hold() {
        heli->targetPosition = HeliPos();
        heli->currVel = Vec3(0);
    }
    void Teleport(const Vec3& at) {
        if (heli->m_rigid) heli->m_rigid->SetPosition(sky::Vec2(at.x, at.y));
        heli->GetTransform().SetPosition(at);
        heli->targetPosition = at;
        heli->currVel = Vec3(0);
    }
    /// A still body with a box, for stones, fruit and balloons.
    static Json Body(const std::string& name, Vec3 at, const std::string& bodyType = "Static", Json more = Json::array(),
                     float size = 1) {
        Json comps = Json::array({{{"type", "Rigidbody2D"}, {"bodyType", bodyType}, {"gravityScale", 1}},
                                  {{"type", "BoxCollider2D"}, {"size", {size, size}}}});
        for (auto& c : more) comps.push_back(c);
        return {{"name", name}, {"position", {at.x, at.y, at.z}}, {"components", comps}};
    }
    static Json Zone(const std::string& name, Vec3 at, Json comps, float w = 6, float h = 6) {
        comps.push_back({{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {w, h}}});
        return {{"name", name}, {"position", {at.x, at.y, at.z}}, {"components", comps}};
    }
    template <class T> T* Comp(const std::string& path) {
        sky::GameObject* go = engine.Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<T>() : nullptr;
    }
    static int LogCount(sky::LogLevel level, const std::string& part) {
        int n = 0;
        for (auto& l : sky::Log::Last(400))
            if (l.level == level && l.text.find(part) != std::string::npos) ++n;
        return n;
    }
};

} // namespace stones_test
