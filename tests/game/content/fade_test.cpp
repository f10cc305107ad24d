// The white cover through the render piece's overlay: it covers the frame within a fade, clears
// again, is one object for the run and survives scene loads.
#include "ContentTest.hpp"

#include "engine/platform/platform.hpp"
#include "engine/render/render_system.hpp"

using gametest::ContentTest;

class FadeTest : public ContentTest {
protected:
    void TearDown() override {
        engine.reset(); // the render system goes before the platform
        platform.Close();
        ContentTest::TearDown();
    }
    int Middle() {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        std::string error;
        EXPECT_TRUE(platform.ReadPixels(rgba, w, h, error)) << error;
        const unsigned char* p = &rgba[(static_cast<std::size_t>(h / 2) * w + w / 2) * 4];
        return (p[0] + p[1] + p[2]) / 3;
    }
    sky::Platform platform;
};

TEST_F(FadeTest, CoversTheFrameInWhiteAndClearsAgain) {
    sky::PlatformOptions o;
    o.headless = true;
    o.width = 64;
    o.height = 48;
    std::string error;
    ASSERT_TRUE(platform.Open(o, error)) << error;
    StartContent(AssetType::Resource);
    engine->AddSystem(std::make_unique<sky::RenderSystem>(platform))->SetClearColor({0, 0, 0, 1});

    Run(0.1);
    EXPECT_EQ(Middle(), 0);
    FadeScene::FadeOut();
    FadeScene* fade = FadeScene::_Fade.Get();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetGameObject()->Name(), "Fade Scene");
    Run(0.25);
    EXPECT_EQ(Middle(), 255);
    EXPECT_FLOAT_EQ(fade->m_Color.a, 1.0f);

    ASSERT_TRUE(engine->LoadSceneNow("title"));
    FadeScene::FadeIn();
    EXPECT_EQ(FadeScene::_Fade.Get(), fade) << "one overlay, kept across scene loads";
    engine->Frame(1.0f / 60);
    const int during = Middle();
    EXPECT_GT(during, 0);
    EXPECT_LT(during, 255);
    Run(0.25);
    EXPECT_EQ(Middle(), 0);
    EXPECT_EQ(CountNamed(*engine, "Fade Scene"), 1);
}
