#pragma once
// A level for the snow props' tests: the shared level world with a real helicopter template, the
// snow props' templates placed where a test wants them, and a headless surface so the cameras
// have a screen to look through.
#include "../../support/LevelWorld.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/render_system.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/props/snow/register_snow.hpp"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace snow_test {
using sky::Json;
using sky::Vec3;

class SnowWorld : public gametest::LevelWorld {
protected:
    SnowWorld() {
        RegisterSnowPropsComponents();
        engine.Input().SetScreenSize({640, 360});
        engine.AddSystem(std::make_unique<sky::RenderSystem>(gametest::HeadlessSurface()));
    }
    ~SnowWorld() override {
        if (HasFailure())
            for (auto& l : sky::Log::Last(20)) std::cerr << "  log: " << sky::Log::LevelName(l.level) << " " << l.text << "\n";
    }
    /// A level with `extra` objects, the helicopter flying and held still at the start point.
    void Fly(const std::string& helicopter = "helicopter-ladder1", Json extra = Json::array()) {
        gametest::LevelPlan plan;
        plan.helicopter = helicopter;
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
    sky::GameObject* Place(const std::string& templ, const Vec3& at) {
        sky::GameObject* go = engine.Instantiate(templ, at, sky::Quat(1, 0, 0, 0));
        EXPECT_NE(go, nullptr) << templ;
        return go;
    }
    /// A ground box tagged "Terrain" centred at `at`.
    static Json Ground(const std::string& name, const Vec3& at, sky::Vec2 size = {8, 1}) {
        return {{"name", name}, {"tag", "Terrain"}, {"position", Vec(at)},
                {"components", Json::array({{{"type", "BoxCollider2D"}, {"size", {size.x, size.y}}}})}};
    }
    static MgrAudio* Audio() { return App::MgrAudio(); }
    static std::string Anim(sky::GameObject* go) {
        auto* sk = go ? go->GetComponent<sky::SkeletonAnimation>() : nullptr;
        return sk ? sk->CurrentAnimationName(0) : "(none)";
    }
    float HeliAngle() {
        float a = heli->m_rigid ? heli->m_rigid->Rotation() : heli->GetTransform().EulerAngles().z;
        return std::remainder(a, 360.0f);
    }
    sky::Collider2D* HeliCollider() { return heli->Go().GetComponent<sky::Collider2D>(); }
};

} // namespace snow_test
