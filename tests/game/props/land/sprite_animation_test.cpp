// The UI frame player over a real atlas (four "star" frames and one "spark"): frame order and
// times, looping, the three endings, playing backwards, and a single frame that never advances.
#include "../../support/GameTest.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "game/props/land/SpriteAnimation.hpp"
#include "game/props/land/register_land.hpp"

#include <string>

namespace {
using sky::Json;

class SpriteAnimationTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterLandPropsComponents();
        Start();
    }
    /// A UI sprite on the star atlas with a frame player set up by `fields`.
    SpriteAnimation* Make(Json fields) {
        Json anim = {{"type", "SpriteAnimation"}};
        anim.update(fields);
        Json o = {{"name", "Frames"},
                  {"components", Json::array({{{"type", "UISprite"}, {"atlas", "Textures/land/ui/star_frames"}, {"spriteName", "star01"}},
                                              anim})}};
        sky::GameObject* go = engine->InstantiateJson(o, "test");
        EXPECT_NE(go, nullptr);
        sprite = go ? go->GetComponent<sky::UISprite>() : nullptr;
        return go ? go->GetComponent<SpriteAnimation>() : nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60);
    }
    void Seconds(double s) { Frames(int(s * 60 + 0.5)); }
    sky::UISprite* sprite = nullptr;
};

TEST_F(SpriteAnimationTest, PlaysThePrefixedFramesInNameOrderAndLoops) {
    auto* a = Make({{"m_Prefix", "star"}, {"m_DefaultDelta", 0.1}});
    Frames(1);
    ASSERT_EQ(a->_SpriteNames, (std::vector<std::string>{"star01", "star02", "star03", "star04"}));
    ASSERT_EQ(a->m_FixedDeltas.size(), 4u);
    EXPECT_TRUE(a->m_IsPlaying());
    EXPECT_EQ(sprite->spriteName, "star01");
    std::vector<std::string> seen{sprite->spriteName};
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        if (sprite->spriteName != seen.back()) seen.push_back(sprite->spriteName);
    }
    // One second at 0.1 s a frame: round the four frames twice and more.
    ASSERT_GE(seen.size(), 8u);
    const std::vector<std::string> want{"star01", "star02", "star03", "star04", "star01", "star02", "star03", "star04"};
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 8), want);
    EXPECT_TRUE(a->m_IsPlaying());
    EXPECT_FALSE(a->m_IsHide());
}

TEST_F(SpriteAnimationTest, TheEndingsAfterTheLastFrame) {
    struct Case {
        const char* what;
        int type;
        bool hidden;
        const char* shown;
    } cases[] = {{"Empty hides and stops", 1, true, "star04"}, {"FirstFrame stops on frame 0", 2, false, "star01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* a = Make({{"m_Prefix", "star"}, {"m_LastFrameType", c.type}, {"m_DefaultDelta", 0.05}});
        Frames(1);
        EXPECT_FALSE(a->m_Loop) << "these endings never loop";
        Seconds(1);
        EXPECT_FALSE(a->m_IsPlaying());
        EXPECT_EQ(a->m_IsHide(), c.hidden);
        EXPECT_EQ(sprite->spriteName, c.shown);
        const std::string held = sprite->spriteName;
        Seconds(0.5);
        EXPECT_EQ(sprite->spriteName, held) << "stays stopped";
        engine->Destroy(&a->Go());
        Frames(1);
    }
}

TEST_F(SpriteAnimationTest, FixedDelaysBackwardsAndASingleFrame) {
    // Frame times by index: the second frame is held for half a second.
    auto* a = Make({{"m_Prefix", "star"}, {"m_FixedDeltas", {0.1, 0.5, 0.1, 0.1}}, {"m_AutoPlay", false}});
    Frames(1);
    EXPECT_FALSE(a->m_IsPlaying());
    a->Play(true);
    Seconds(0.2);
    EXPECT_EQ(sprite->spriteName, "star02");
    Seconds(0.3);
    EXPECT_EQ(sprite->spriteName, "star02");
    Seconds(0.2);
    EXPECT_EQ(sprite->spriteName, "star03");
    // Backwards from frame 0 starts at the last frame and counts down.
    a->Stop();
    EXPECT_EQ(sprite->spriteName, "star01");
    a->Play(false);
    EXPECT_EQ(sprite->spriteName, "star04");
    Seconds(0.15);
    EXPECT_EQ(sprite->spriteName, "star03");
    a->Stop(2);
    EXPECT_EQ(sprite->spriteName, "star03");
    EXPECT_FALSE(a->m_IsPlaying());

    // A prefix with one frame: shown, never stepped.
    a->m_NamePrefix("spark");
    ASSERT_EQ(a->_SpriteNames, std::vector<std::string>{"spark"});
    a->m_FixedDeltas.clear();
    a->FixDeltas();
    a->Play(true);
    Seconds(1);
    EXPECT_EQ(a->_Index, 0);
    EXPECT_EQ(sprite->spriteName, "spark");
}

TEST_F(SpriteAnimationTest, DelayHidesUntilItCountsAndPixelPerfectTakesTheFrameSize) {
    auto* a = Make({{"m_Prefix", "star"}, {"m_StartHide", true}, {"m_Delay", 0.3}, {"m_PixelPerfect", true}});
    Frames(1);
    EXPECT_TRUE(a->m_IsHide());
    EXPECT_FLOAT_EQ(sprite->size.x, 64);
    Seconds(0.2);
    EXPECT_TRUE(a->m_IsHide());
    EXPECT_EQ(sprite->spriteName, "star01") << "the delay counts before the first frame";
    Seconds(0.15);
    EXPECT_FALSE(a->m_IsHide());
    a->Disappear();
    EXPECT_TRUE(a->m_IsHide());
    a->Appear();
    EXPECT_FALSE(a->m_IsHide());
}

} // namespace
