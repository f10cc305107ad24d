#pragma once
// A level for the sea creatures' tests: the shared level world with a real helicopter template,
// the sea creatures' templates placed where a test wants them, and ways to watch what they play.
// The render system draws on a small headless surface, since the fish and the octopus act on
// being seen and the whale's spout lasts while it is.
#include "../../support/LevelWorld.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render_system.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/props/sea/register_sea.hpp"

#include <iostream>
#include <memory>
#include <string>

namespace sea_test {

using sky::Json;
using sky::Vec3;

class SeaWorld : public gametest::LevelWorld {
protected:
    SeaWorld() {
        // Harmless once the folder is in the game's list: registering again replaces nothing.
        RegisterSeaPropsComponents();
        engine.Input().SetScreenSize({kWidth, kHeight});
        engine.AddSystem(std::make_unique<sky::RenderSystem>(Surface()));
    }
    static constexpr int kWidth = 640, kHeight = 360;

    /// The program's one headless surface (support/LevelWorld.hpp), 640 x 360.
    static sky::Platform& Surface() { return gametest::HeadlessSurface(); }
    ~SeaWorld() override {
        if (HasFailure())
            for (auto& l : sky::Log::Last(20)) std::cerr << "  log: " << sky::Log::LevelName(l.level) << " " << l.text << "\n";
    }

    /// A flying helicopter (ladder1: it has a cannon) over open sky.
    void Fly(const std::string& helicopter = "helicopter-ladder1") {
        gametest::LevelPlan plan;
        plan.helicopter = helicopter;
        plan.extraObjects.push_back(ArrowCanvas());
        ASSERT_TRUE(LoadLevel(plan));
        TakeOff();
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

    static MgrAudio* Audio() { return App::MgrAudio(); }
    static bool Playing(const std::string& clip) { return Audio()->IsPlaying(clip); }
    static std::string Anim(sky::GameObject* go) {
        auto* sk = go ? go->GetComponent<sky::SkeletonAnimation>() : nullptr;
        return sk ? sk->CurrentAnimationName(0) : "(none)";
    }

    /// Warnings naming a clip that is not there: tests point a creature's list at a made-up clip
    /// to count how often it is played.
    static int MissingClipPlays(const std::string& clip) {
        int n = 0;
        for (auto& l : sky::Log::Last(400))
            if (l.level == sky::LogLevel::Warning && l.text == "There is no this audio clip : " + clip) ++n;
        return n;
    }

};

} // namespace sea_test
