#pragma once
// A level for the land creatures' tests: the shared level world with the real ladder1 helicopter,
// the creatures' templates placed where a test wants them, and a headless surface so the cameras
// have a screen to look through (the bears, the bird and the plant care what is seen).
#include "../../support/LevelWorld.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/render/render_system.hpp"
#include "game/props/land/register_land.hpp"

#include <iostream>
#include <memory>
#include <string>

namespace land_test {
using sky::Json;
using sky::Vec3;

class LandWorld : public gametest::LevelWorld {
protected:
    LandWorld() {
        RegisterLandPropsComponents();
        engine.Input().SetScreenSize({640, 360});
        engine.AddSystem(std::make_unique<sky::RenderSystem>(gametest::HeadlessSurface()));
    }
    ~LandWorld() override {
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
    /// Puts the helicopter at `at` at once, still.
    void Teleport(const Vec3& at) {
        if (heli->m_rigid) heli->m_rigid->SetPosition(sky::Vec2(at.x, at.y));
        heli->GetTransform().SetPosition(at);
        heli->targetPosition = at;
        heli->currVel = Vec3(0);
    }
    sky::GameObject* Place(const std::string& templ, const Vec3& at, const std::string& name = "") {
        sky::GameObject* go = engine.Instantiate(templ, at, sky::Quat(1, 0, 0, 0));
        EXPECT_NE(go, nullptr) << templ;
        if (go && !name.empty()) go->SetName(name);
        return go;
    }
    static std::string Anim(sky::GameObject* go) {
        auto* sk = go ? go->GetComponent<sky::SkeletonAnimation>() : nullptr;
        return sk ? sk->CurrentAnimationName(0) : "(none)";
    }
    static int LogCount(sky::LogLevel level, const std::string& part) {
        int n = 0;
        for (auto& l : sky::Log::Last(400))
            if (l.level == level && l.text.find(part) != std::string::npos) ++n;
        return n;
    }
};

} // namespace land_test
