#pragma once
// A world with the tween system installed, driven through the real frame.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/render/draw.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tween_system.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tween_test {

/// The smallest thing with a colour: what sprites and widgets look like to a colour tween.
struct Tint : sky::Component, sky::Colored {
    sky::Color color{1, 1, 1, 1};
    int writes = 0;
    sky::Color GetColor() const override { return color; }
    void SetColor(const sky::Color& c) override {
        color = c;
        ++writes;
    }
};

class TweenWorld : public ::testing::Test {
protected:
    void SetUp() override {
        sky::Log::Reset();
        sky::Log::SetEcho(false);
        sky::Random::InitState(1234);
    }
    void TearDown() override { sky::Log::SetEcho(true); }

    sky::GameObject* Make(const std::string& name, sky::Vec3 position = sky::Vec3(0), sky::GameObject* parent = nullptr) {
        sky::GameObject* go = engine.CreateGameObject(name, parent);
        go->GetTransform().SetLocalPosition(position);
        return go;
    }
    /// Frames of `dt` seconds, as many as fit in `seconds`. 0.125 adds up exactly in binary.
    void Run(float seconds, float dt = 0.125f) {
        int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    std::string LastLog() const {
        auto last = sky::Log::Last(1);
        return last.empty() ? std::string() : last.back().text;
    }
    static sky::Vec3 Pos(sky::GameObject* go) { return go->GetTransform().Position(); }

    sky::Engine engine;
    sky::TweenSystem* tweens = engine.AddSystem(std::make_unique<sky::TweenSystem>());
};

/// Passes when every axis of `a` is within `tol` of `b`; says which values differ otherwise.
inline ::testing::AssertionResult Vec3Near(const sky::Vec3& a, const sky::Vec3& b, float tol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tol
                                         << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

} // namespace tween_test

#define EXPECT_VEC3_NEAR(a, b, tol) EXPECT_TRUE(tween_test::Vec3Near((a), (b), (tol)))
