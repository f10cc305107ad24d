#pragma once
// Shared by the animation tests: a world with the AnimationSystem, a draw list that records what
// skeletons draw, textures that only remember what was asked of them, and a log watcher.
#include "engine/animation/animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skytest {

struct FakeTexture : sky::Texture {
    std::string path;
    int w = 0, h = 0;
    int Width() const override { return w; }
    int Height() const override { return h; }
    bool Missing() const override { return false; }
    const std::string& Source() const override { return path; }
};

struct DrawnQuad {
    std::string path;
    int pixelWidth = 0, pixelHeight = 0;
    sky::Vec3 corners[4];
    sky::Color color;
};

class RecordingDrawList : public sky::DrawList {
public:
    float ppu = 100;
    std::vector<DrawnQuad> quads;
    void AddTriangles(const sky::TexturePtr&, const std::vector<sky::DrawVertex>&, const std::vector<int>&) override {}
    void AddQuad(const sky::TexturePtr& t, const sky::Vec3 c[4], const sky::Color& color, sky::Vec2, sky::Vec2) override {
        DrawnQuad q;
        if (auto* f = dynamic_cast<FakeTexture*>(t.get())) {
            q.path = f->path;
            q.pixelWidth = f->w;
            q.pixelHeight = f->h;
        }
        for (int k = 0; k < 4; ++k) q.corners[k] = c[k];
        q.color = color;
        quads.push_back(q);
    }
    float PixelsPerUnit(const sky::Vec3&) const override { return ppu; }
    const sky::Camera& GetCamera() const override { throw std::logic_error("no camera in tests"); }
};

/// Collects warnings and errors from the engine log while it lives.
class LogWatch {
public:
    LogWatch() {
        id_ = sky::Log::Subscribe([this](const sky::LogLine& l) {
            if (l.level != sky::LogLevel::Info) lines.push_back(l.text);
        });
    }
    ~LogWatch() { sky::Log::Unsubscribe(id_); }
    std::vector<std::string> lines;
    int Count(const std::string& part) const {
        int n = 0;
        for (auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }

private:
    int id_;
};

class AnimationWorld : public ::testing::Test {
protected:
    void SetUp() override {
        sky::Log::SetEcho(false);
        sky::Resources::Instance().SetRoot(SKYLIFT_TEST_FIXTURES);
        sky::ClearSkeletonDataCache();
        sky::ClearAnimatorControllerCache();
        sky::RegisterAnimationComponents();
        sky::SetSkeletonTextureLookup([](const std::string& p, int w, int h) {
            auto t = std::make_shared<FakeTexture>();
            t->path = p;
            t->w = w;
            t->h = h;
            return t;
        });
        system = engine.AddSystem(std::make_unique<sky::AnimationSystem>());
    }
    void TearDown() override { sky::SetSkeletonTextureLookup({}); }

    /// A skeleton of the test rig (or another fixture file) on a new object.
    sky::SkeletonAnimation* Rig(const std::string& name = "Rig", const std::string& file = "Animations/rig") {
        auto* go = engine.CreateGameObject(name);
        auto* sa = go->AddComponent<sky::SkeletonAnimation>();
        sa->skeletonDataAsset.path = file;
        return sa;
    }
    /// Runs frames of `dt` seconds until `seconds` have passed.
    void Run(float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds - 1e-5f; t += dt) engine.Frame(dt);
    }

    sky::Engine engine;
    sky::AnimationSystem* system = nullptr;
};

/// Rotation of a bone in the skeleton's plane, degrees in [0, 360).
inline float Degrees(const sky::BoneRef& b) { return sky::WrapDegrees(b.SkeletonRotation()); }

} // namespace skytest
