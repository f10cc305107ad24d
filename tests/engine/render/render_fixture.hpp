#pragma once
// A headless platform, an engine and a render system drawing a small frame with the software
// renderer, plus pixel reading for the assertions.
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace skytest {

struct Rgba {
    int r, g, b, a;
};

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 180;

    void SetUp() override {
        sky::Resources::Instance().SetRoot(SKYLIFT_TEST_FIXTURES);
        sky::TextureCache::Instance().Clear();
        sky::RegisterRenderComponents();
        sky::Log::SetEcho(false);
        sky::Log::Reset();
        sky::PlatformOptions o;
        o.headless = true;
        o.width = kW;
        o.height = kH;
        std::string error;
        ASSERT_TRUE(platform.Open(o, error)) << error;
        engine = std::make_unique<sky::Engine>();
        engine->Input().SetScreenSize({kW, kH});
        render = engine->AddSystem(std::make_unique<sky::RenderSystem>(platform));
    }
    void TearDown() override {
        engine.reset(); // the render system goes before the platform's renderer
        platform.Close();
        sky::Log::SetEcho(true);
    }

    /// An orthographic camera at z = -10 showing 2 * size units of height, clearing to black.
    sky::Camera* OrthoCamera(float size = 1, sky::Vec3 pos = {0, 0, -10}) {
        auto* go = engine->CreateGameObject("Camera");
        go->GetTransform().SetPosition(pos);
        auto* c = go->AddComponent<sky::Camera>();
        c->orthographic = true;
        c->orthographicSize = size;
        c->backgroundColor = sky::Color{0, 0, 0, 1};
        return c;
    }
    sky::SpriteRenderer* Sprite(const std::string& path, sky::Vec3 pos, sky::Vec2 size = {1, 1}, int layer = 0) {
        auto* go = engine->CreateGameObject(path);
        go->GetTransform().SetPosition(pos);
        go->SetLayer(layer);
        auto* s = go->AddComponent<sky::SpriteRenderer>();
        s->SetSprite(path);
        s->size = size;
        return s;
    }
    /// Draws and presents a frame, and reads it back for Pixel().
    void Draw() {
        render->DrawFrame();
        platform.Present();
        int w = 0, h = 0;
        std::string error;
        ASSERT_TRUE(platform.ReadPixels(frame, w, h, error)) << error;
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
    }
    Rgba Pixel(int x, int y) const {
        const unsigned char* p = &frame[(static_cast<std::size_t>(y) * kW + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    }

    sky::Platform platform;
    std::unique_ptr<sky::Engine> engine;
    sky::RenderSystem* render = nullptr;
    std::vector<unsigned char> frame; // RGBA of the last Draw()
};

inline bool Near(Rgba a, Rgba b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
inline std::ostream& operator<<(std::ostream& o, const Rgba& c) {
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Colours of the test pictures.
inline constexpr Rgba kRed{0xe0, 0x20, 0x20, 255};
inline constexpr Rgba kBlue{0x20, 0x40, 0xe0, 255};
inline constexpr Rgba kBlack{0, 0, 0, 255};

} // namespace skytest
