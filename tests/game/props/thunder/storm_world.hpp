#pragma once
// A level for the storm props' tests: the shared level world with a real helicopter template
// (ladder1), the storm and wind templates placed where a test wants them, and the render system on
// the program's small headless surface (the swinging balls crackle only in view, the windmill's
// sound follows whether it is seen).
#include "../../support/LevelWorld.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render_system.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/player/FingerHelper.hpp"

#include <iostream>
#include <memory>
#include <string>

namespace storm_test {

using sky::Json;
using sky::Vec3;

class StormWorld : public gametest::LevelWorld {
protected:
    StormWorld() {
        engine.Input().SetScreenSize({kWidth, kHeight});
        engine.AddSystem(std::make_unique<sky::RenderSystem>(gametest::HeadlessSurface()));
    }
    static constexpr int kWidth = 640, kHeight = 360;
    ~StormWorld() override {
        if (HasFailure())
            for (auto& l : sky::Log::Last(20)) std::cerr << "  log: " << sky::Log::LevelName(l.level) << " " << l.text << "\n";
    }

    /// A flying helicopter over open sky, held where it is.
    void Fly(const std::string& helicopter = "helicopter-ladder1") {
        gametest::LevelPlan plan;
        plan.helicopter = helicopter;
        plan.extraObjects.push_back(ArrowCanvas());
        ASSERT_TRUE(LoadLevel(plan));
        TakeOff();
        Hold();
    }
    /// Keeps the helicopter hovering where it is (no finger): the target stays put.
    void Hold() {
        heli->targetPosition = HeliPos();
        heli->currVel = Vec3(0);
    }

    sky::GameObject* Place(const std::string& templ, const Vec3& at) {
        sky::GameObject* go = engine.Instantiate(templ, at, sky::Quat(1, 0, 0, 0));
        EXPECT_NE(go, nullptr) << templ;
        return go;
    }
    template <class T> T* Of(sky::GameObject* go) { return go ? go->GetComponent<T>() : nullptr; }

    /// The helicopter's main collider (tagged "Player") and its body collider ("HelicopterBody").
    sky::Collider2D* PlayerCollider() { return heli->Go().GetComponent<sky::Collider2D>(); }
    sky::Collider2D* BodyCollider() {
        for (auto* c : heli->Go().GetComponentsInChildren<sky::Collider2D>(true))
            if (c->GetGameObject()->CompareTag("HelicopterBody")) return c;
        return nullptr;
    }
    FingerHelper* Finger() { return level->GetFingerHelper().Get(); }

    static MgrAudio* Audio() { return App::MgrAudio(); }
    static bool Playing(const std::string& clip) { return Audio()->IsPlaying(clip); }
    /// One-shots (MgrAudio::MultPlay) of a clip still sounding: each is an object of its own that
    /// goes when the clip is over.
    int OneShots(const std::string& clip) { return CountNamed("Audio:" + clip); }
    static std::string Anim(sky::GameObject* go) {
        auto* sk = go ? go->GetComponent<sky::SkeletonAnimation>() : nullptr;
        return sk ? sk->CurrentAnimationName(0) : "(none)";
    }
    /// Live objects named `name` anywhere in the scene.
    int CountNamed(const std::string& name) {
        int n = 0;
        for (auto& root : engine.Roots()) Count(root.get(), name, n);
        return n;
    }
    static void Count(sky::GameObject* go, const std::string& name, int& n) {
        if (go->Name() == name && go->IsAlive()) ++n;
        for (std::size_t i = 0; i < go->ChildCount(); ++i) Count(go->Child(i), name, n);
    }
};

} // namespace storm_test
