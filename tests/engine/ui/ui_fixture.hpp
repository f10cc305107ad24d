#pragma once
// A small UI world for the tests: an engine with the input and UI systems, one UIRoot, helpers to
// make boxes and to touch the screen at UI coordinates.
#include "engine/input/input_system.hpp"
#include "engine/ui/ui.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sky::test {

class UiWorld : public ::testing::Test {
protected:
    UiWorld() {
        input = engine.AddSystem(std::make_unique<InputSystem>(engine));
        ui = engine.AddSystem(std::make_unique<UISystem>(engine));
        SetScreen({1280, 720}); // UI space 1024 x 576, 1.25 pixels per unit
        rootGo = engine.CreateGameObject("UI");
        root = rootGo->AddComponent<UIRoot>();
    }

    void SetScreen(Vec2 size) { engine.Input().SetScreenSize(size); }
    Vec2 Px(Vec2 uiPoint) const { return ui->Space().ToScreen(uiPoint); }

    /// An object with a plain sprite of `size` and, when `hit`, a hit area taking the sprite's rect.
    GameObject* Box(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, int depth = 0, bool hit = true) {
        auto* go = engine.CreateGameObject(name, parent ? parent : rootGo);
        go->GetTransform().SetLocalPosition({at.x, at.y, 0});
        auto* s = go->AddComponent<UISprite>();
        s->size = size;
        s->depth = depth;
        if (hit) go->AddComponent<UIHitArea>();
        return go;
    }

    /// Queues a raw event at UI coordinates, `dt` seconds after the previous one queued.
    void At(InputEvent::Type type, Vec2 uiPoint, int finger = 0, double dt = 1.0 / 60) {
        clock += dt;
        InputEvent e;
        e.type = type;
        e.time = clock;
        e.finger = finger;
        e.position = Px(uiPoint);
        engine.Input().Push(e);
    }
    void Down(Vec2 p, int finger = 0) { At(InputEvent::Type::Down, p, finger); }
    void Move(Vec2 p, int finger = 0) { At(InputEvent::Type::Move, p, finger); }
    void Up(Vec2 p, int finger = 0) { At(InputEvent::Type::Up, p, finger); }
    /// Runs frames until every queued event is delivered and `extra` more seconds have passed.
    void Run(double extra = 0) {
        while (engine.Input().Pending() || engine.GetClock().unscaledTime < clock - 1e-9) engine.Frame(1.0f / 60);
        for (double t = 0; t < extra - 1e-9; t += 1.0 / 60) engine.Frame(1.0f / 60);
        clock = std::max(clock, engine.GetClock().unscaledTime);
    }
    /// The name of the object under a UI point, or "" over nothing.
    std::string Under(Vec2 uiPoint) const {
        GameObject* go = ui->HitTest(Px(uiPoint));
        return go ? go->Name() : "";
    }

    Engine engine;
    InputSystem* input = nullptr;
    UISystem* ui = nullptr;
    GameObject* rootGo = nullptr;
    UIRoot* root = nullptr;
    double clock = 0;
};

} // namespace sky::test
