#pragma once
// A small level world for the player tests: an engine with the systems a level needs (gestures, UI,
// tweens, animation, silent audio), the game's component types, and helpers to touch the screen
// and to run simulated seconds. One frame is 1/60 s, so physics runs 50 steps a second as it does in
// the game.
#include "engine/animation/animation.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/input/input_system.hpp"
#include "engine/render/render.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
#include "game/player/register_player.hpp"

#include <gtest/gtest.h>

#include <string>

namespace player_test {

class PlayerWorld : public ::testing::Test {
protected:
    PlayerWorld() {
        sky::RegisterRenderComponents();
        sky::RegisterAnimationComponents();
        sky::RegisterAudioComponents();
        sky::RegisterInputComponents();
        sky::RegisterTweenComponents();
        sky::RegisterUiComponents();
        RegisterPlayerComponents();
        sky::Log::Reset();
        sky::Log::SetEcho(false);
        sky::Resources::Instance().SetRoot(SKYLIFT_TEST_ASSETS);
        engine.Input().SetScreenSize({1280, 720});
        input = engine.AddSystem(std::make_unique<sky::InputSystem>(engine));
        engine.AddSystem(std::make_unique<sky::TweenSystem>());
        engine.AddSystem(std::make_unique<sky::AnimationSystem>());
        ui = engine.AddSystem(std::make_unique<sky::UISystem>(engine));
        sky::AudioDeviceDef audio;
        audio.output = sky::AudioOutput::Silent;
        engine.AddSystem(std::make_unique<sky::AudioSystem>(engine, audio));
    }

    static constexpr float kFrame = 1.0f / 60;

    /// Queues a raw pointer event (y-down input pixels) for the next frame.
    void Touch(sky::InputEvent::Type type, sky::Vec2 inputPixels, int finger = 0) {
        sky::InputEvent e;
        e.type = type;
        e.time = engine.GetClock().unscaledTime;
        e.finger = finger;
        e.position = inputPixels;
        engine.Input().Push(e);
    }
    void Down(sky::Vec2 p, int finger = 0) { Touch(sky::InputEvent::Type::Down, p, finger); }
    void Move(sky::Vec2 p, int finger = 0) { Touch(sky::InputEvent::Type::Move, p, finger); }
    void Up(sky::Vec2 p, int finger = 0) { Touch(sky::InputEvent::Type::Up, p, finger); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    double Now() { return engine.GetClock().gameTime; }

    sky::Engine engine;
    sky::InputSystem* input = nullptr;
    sky::UISystem* ui = nullptr;
};

} // namespace player_test
