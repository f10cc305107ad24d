// A frame that is not drawn (a headless run between screenshots) must look the same to the world as
// one that is: the same visibility calls in the same frames, the same culling and draw figures.
#include "render_fixture.hpp"

#include <sstream>

using namespace sky;
using namespace skytest;

namespace {

std::vector<std::string>* journal = nullptr;

struct SeenLog : Component, VisibilityListener {
    void OnBecameVisible() override { journal->push_back(Go().Name() + " visible at " + std::to_string(Time::FrameCount())); }
    void OnBecameInvisible() override {
        journal->push_back(Go().Name() + " invisible at " + std::to_string(Time::FrameCount()));
    }
};

// Pans the camera right so sprites come into view and leave it again.
struct Pan : Component {
    void Update() override {
        Vec3 p = GetTransform().Position();
        GetTransform().SetPosition(p + Vec3(0.05f, 0, 0));
    }
};

using HeadlessDrawTest = RenderFixture;

TEST_F(HeadlessDrawTest, FramesNotDrawnCullAndCallAndCountAsDrawnOnes) {
    auto run = [&](bool drawEveryFrame) {
        std::vector<std::string> log;
        journal = &log;
        engine = std::make_unique<Engine>();
        engine->Input().SetScreenSize({kW, kH});
        render = engine->AddSystem(std::make_unique<RenderSystem>(platform));
        Camera* cam = OrthoCamera(1);
        cam->GetGameObject()->AddComponent<Pan>();
        const char* pictures[] = {"Textures/arrow.svg", "Textures/blue_square.svg", "Textures/red_circle.svg"};
        for (int i = 0; i < 12; ++i) {
            auto* s = Sprite(pictures[i % 3], {i * 0.9f - 1.5f, (i % 2) * 0.4f - 0.2f, 0}, {0.6f, 0.6f});
            s->GetGameObject()->AddComponent<SeenLog>();
            s->sortingOrder = i % 4;
        }
        for (int f = 0; f < 200; ++f) {
            render->SetDrawing(drawEveryFrame || f % 50 == 49);
            engine->Frame(1.0f / 60);
            const RenderStats& st = render->LastFrame();
            std::ostringstream line;
            line << "frame " << f << ": renderers " << st.renderers << " culled " << st.culled << " calls "
                 << st.drawCalls << " switches " << st.textureSwitches << " items " << st.drawItems << " triangles "
                 << st.triangles;
            log.push_back(line.str());
        }
        journal = nullptr;
        return log;
    };
    std::vector<std::string> drawn = run(true);
    std::vector<std::string> skipped = run(false);
    ASSERT_EQ(drawn.size(), skipped.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) ASSERT_EQ(drawn[i], skipped[i]) << "line " << i;
    // And the run did something worth comparing: sprites came and went, calls were counted.
    auto has = [&](const std::string& what) {
        return std::any_of(drawn.begin(), drawn.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(has(" visible at "));
    EXPECT_TRUE(has(" invisible at "));
    EXPECT_FALSE(has("calls 0 ")) << "every frame counts its calls";
}

TEST_F(HeadlessDrawTest, ABatchTakesConsecutiveSpritesOfOnePictureWithoutRectangleCopies) {
    OrthoCamera(1);
    // Six sprites of one picture in one sorting order, then one of another: two geometry batches.
    for (int i = 0; i < 6; ++i) Sprite("Textures/blue_square.svg", {i * 0.3f - 1.0f, 0, 0}, {0.25f, 0.25f});
    Sprite("Textures/red_circle.svg", {1.2f, 0, 0}, {0.25f, 0.25f})->sortingOrder = 1;
    render->SetRectangleCopies(false);
    Draw();
    EXPECT_EQ(render->LastFrame().drawItems, 7);
    EXPECT_EQ(render->LastFrame().drawCalls, 2);
    EXPECT_EQ(render->LastFrame().textureSwitches, 1);
    EXPECT_TRUE(Near(Pixel(kW / 2 - 45, kH / 2), kBlue, 12)) << Pixel(kW / 2 - 45, kH / 2);
    // The software renderer's own way: each upright sprite is a rectangle copy of its own.
    render->SetRectangleCopies(true);
    Draw();
    EXPECT_EQ(render->LastFrame().drawCalls, 7);
    EXPECT_EQ(render->LastFrame().textureSwitches, 1);
}

} // namespace
