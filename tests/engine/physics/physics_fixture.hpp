#pragma once
// A small world for the physics tests: an engine with the physics system installed and helpers that
// build bodies in code. One physics step per Frame(0.02).
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sky::test {

class PhysicsFixture : public ::testing::Test {
protected:
    explicit PhysicsFixture(PhysicsSettings settings = {}) : settings_(settings) {}

    void SetUp() override {
        RegisterPhysicsComponents();
        Log::Reset();
        Log::SetEcho(false);
        physics = engine.AddSystem(std::make_unique<PhysicsSystem>(engine, settings_));
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }

    GameObject* Make(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
        GameObject* go = engine.CreateGameObject(name, parent);
        go->GetTransform().SetLocalPosition(Vec3(at, 0));
        return go;
    }
    /// A static box (no body): ground, walls, zones.
    GameObject* StaticBox(const std::string& name, Vec2 centre, Vec2 size, bool trigger = false) {
        GameObject* go = Make(name, centre);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return go;
    }
    /// A dynamic ball.
    Rigidbody2D* Ball(const std::string& name, Vec2 centre, float radius, float gravityScale = 1) {
        GameObject* go = Make(name, centre);
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(gravityScale);
        go->AddComponent<CircleCollider2D>()->SetRadius(radius);
        return rb;
    }

    static std::uint64_t Warnings() { return Log::Count(LogLevel::Warning); }
    static std::string LastLine() {
        auto l = Log::Last(1);
        return l.empty() ? std::string() : l.back().text;
    }

    Engine engine;
    PhysicsSystem* physics = nullptr;

private:
    PhysicsSettings settings_;
};

} // namespace sky::test
