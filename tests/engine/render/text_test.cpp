// Text: measuring against SDL_ttf itself, wrapping, alignment, colour tags and the Chinese fallback.
#include "render_fixture.hpp"

#include "engine/render/text_label.hpp"
#include "engine/render/text_renderer_impl.hpp"

#include <SDL_ttf.h>

using namespace sky;
using namespace skytest;

namespace {

int TtfWidth(int font, int px, const char* s) {
    int w = 0, h = 0;
    TTF_SizeUTF8(TtfTextRenderer::Get().FontAt(font, px), s, &w, &h);
    return w;
}

TEST(TextTest, MeasureMatchesTheFontAndCountsLines) {
    auto& t = TtfTextRenderer::Get();
    TextStyle st;
    st.pixelSize = 20;
    ASSERT_NE(t.FontAt(0, 20), nullptr);
    const int skip = TTF_FontLineSkip(t.FontAt(0, 20));
    Vec2 one = t.Measure("Hello world", st);
    EXPECT_NEAR(one.x, TtfWidth(0, 20, "Hello world"), 2);
    EXPECT_EQ(one.y, skip);
    Vec2 two = t.Measure("Hello\nworld", st);
    EXPECT_NEAR(two.x, std::max(TtfWidth(0, 20, "Hello"), TtfWidth(0, 20, "world")), 1) << "the widest line";
    EXPECT_EQ(two.y, 2 * skip);
    EXPECT_EQ(t.Measure("", st), Vec2(0, 0));
}

TEST(TextTest, WrapsAtWordsAndBreaksLongWords) {
    auto& t = TtfTextRenderer::Get();
    TextStyle st;
    st.pixelSize = 20;
    float ab = static_cast<float>(TtfWidth(0, 20, "aaa bbb"));
    st.wrapWidth = ab + 2;
    TextLayout L = t.Layout("aaa bbb ccc", st);
    ASSERT_EQ(L.lines.size(), 2u);
    EXPECT_EQ(L.lines[0].pieces[0].text, "aaa bbb ");
    EXPECT_EQ(L.lines[1].pieces[0].text, "ccc") << "the space the line broke at is not carried over";
    EXPECT_NEAR(L.lines[0].width, ab, 2) << "trailing space does not count";
    EXPECT_LE(L.width, st.wrapWidth);

    st.wrapWidth = static_cast<float>(TtfWidth(0, 20, "abcd")) + 1;
    L = t.Layout("abcdefghij", st); // one word, wider than the box: broken between characters
    ASSERT_GE(L.lines.size(), 3u);
    for (auto& line : L.lines) EXPECT_LE(line.width, st.wrapWidth);

    // Chinese wraps between characters and is set in the Chinese font.
    st.wrapWidth = static_cast<float>(TtfWidth(1, 20, "你好")) + 1;
    L = t.Layout("你好世界", st);
    ASSERT_EQ(L.lines.size(), 2u);
    EXPECT_EQ(L.lines[0].pieces[0].font, 1);
    EXPECT_EQ(L.lines[1].pieces[0].text, "世界");
}

TEST(TextTest, MixedScriptsFallBackPerCharacter) {
    auto& t = TtfTextRenderer::Get();
    TextStyle st;
    st.pixelSize = 24;
    TextLayout L = t.Layout("Hi 你好!", st);
    ASSERT_EQ(L.lines.size(), 1u);
    std::vector<int> fonts;
    for (auto& p : L.lines[0].pieces) fonts.push_back(p.font);
    EXPECT_EQ(fonts, (std::vector<int>{0, 1, 0}));
    EXPECT_GT(t.Measure("你好", st).x, 30);
}

TEST(TextTest, ColourTagsColourRunsAndDoNotTakeSpace) {
    Color white{1, 1, 1, 0.5f};
    auto chars = ParseRichText("a<color=#A90404FF>b<color=blue>c</color>d</color>e", white, true);
    ASSERT_EQ(chars.size(), 5u);
    EXPECT_EQ(chars[0].color, white);
    EXPECT_NEAR(chars[1].color.r, 0xA9 / 255.0f, 1e-6f);
    EXPECT_NEAR(chars[1].color.a, 0.5f, 1e-6f) << "the style's alpha still fades tagged text";
    EXPECT_EQ(chars[2].color, (Color{0, 0, 1, 0.5f}));
    EXPECT_NEAR(chars[3].color.r, 0xA9 / 255.0f, 1e-6f);
    EXPECT_EQ(chars[4].color, white);
    // Malformed tags, an unmatched close and rich text switched off all stay as text.
    for (const char* s : {"<color=#12>x", "<color=nocolour>x", "</color>x", "<color=#FF0000FF"})
        EXPECT_GT(ParseRichText(s, white, true).size(), 2u) << s;
    EXPECT_EQ(ParseRichText("<color=red>x</color>", white, false).size(), 20u);

    TextStyle st;
    st.pixelSize = 18;
    auto& t = TtfTextRenderer::Get();
    EXPECT_EQ(t.Measure("<color=#0002FFFF>Warning</color> text", st), t.Measure("Warning text", st));
}

TEST(TextTest, AlignmentAndRunCache) {
    auto& t = TtfTextRenderer::Get();
    TextStyle st;
    st.pixelSize = 16;
    Vec2 size = t.Measure("wide line here\nab", st);
    // Baking centred text: the short line sits in the middle of the block.
    st.align = 1;
    TexturePtr baked = t.Bake("wide line here\nab", st);
    ASSERT_TRUE(baked);
    EXPECT_EQ(baked->Width(), static_cast<int>(std::ceil(size.x)));
    EXPECT_EQ(baked->Height(), static_cast<int>(size.y));
    EXPECT_EQ(t.Bake("wide line here\nab", st), baked) << "baked once per text and style";
    TextLayout L = t.Layout("wide line here\nab", st);
    float expectedLeft = (L.width - L.lines[1].width) / 2;
    EXPECT_NEAR(expectedLeft, (size.x - TtfWidth(0, 16, "ab")) / 2, 1.5f);
}

using TextDrawTest = RenderFixture;

TEST_F(TextDrawTest, DrawnRunsAreCachedAndCentredTextIsCentred) {
    TextStyle st;
    st.pixelSize = 20;
    st.align = 1;
    st.wrapWidth = 300;
    auto& t = TtfTextRenderer::Get();
    render->AddScreenPass(0, [&](ScreenDrawList& out) { t.Draw(out, "<color=#00FF00FF>II</color>", 10, 10, st); });
    Draw();
    int rendered = t.RunsRendered();
    Draw();
    EXPECT_EQ(t.RunsRendered(), rendered) << "the same text draws from the cache";
    // Green pixels only around the middle of the 300 px box starting at x = 10.
    int left = 1000, right = -1;
    for (int x = 0; x < kW; ++x)
        for (int y = 10; y < 40; ++y)
            if (Pixel(x, y).g > 128 && Pixel(x, y).r < 80) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right) / 2.0, 160, 4);
}

TEST_F(TextDrawTest, AWorldLabelChangedWhileShownIsBakedAgain) {
    // A sign whose text box is changed at run time (its alignment, its wrap width): what is drawn
    // follows, even though the text and its size on screen stay the same.
    OrthoCamera(1);
    auto* go = engine->CreateGameObject("Sign");
    auto* label = go->AddComponent<TextLabel>();
    label->text = "II";
    label->fontSize = 0.3f;
    label->wrapWidth = 3;
    label->alignment = 0;
    label->color = Color{0, 1, 0, 1};
    auto inkCentre = [&] {
        int left = 1000, right = -1;
        for (int x = 0; x < kW; ++x)
            for (int y = 0; y < kH; ++y)
                if (Pixel(x, y).g > 128 && Pixel(x, y).r < 80) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right >= left ? (left + right) / 2.0 : -1.0;
    };
    Draw();
    double leftAligned = inkCentre();
    ASSERT_GT(leftAligned, 0);
    label->alignment = 2;
    Draw();
    double rightAligned = inkCentre();
    // 3 units of box at 90 pixels a unit: right-aligned ink sits most of the box further right.
    EXPECT_GT(rightAligned - leftAligned, 150) << leftAligned << " then " << rightAligned;
    label->wrapWidth = 2;
    Draw();
    EXPECT_GT(rightAligned - inkCentre(), 30) << "a narrower box brings right-aligned text in";
}

} // namespace
