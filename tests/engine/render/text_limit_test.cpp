// A label holding a book: it shows its first kMaxTextCharacters characters, says so once, and its
// picture stays within the raster cap, whatever the length.
#include "render_fixture.hpp"

#include "engine/render/texture_cache_impl.hpp"

using namespace sky;
using namespace skytest;

namespace {

using TextLimitTest = RenderFixture;

// The limit counts characters, not bytes: an 'a' is one byte, so the cut string has
// kMaxTextCharacters bytes, while the Chinese one keeps three times as many. Shorter text comes
// back whole.
TEST_F(TextLimitTest, LimitTextCutsBetweenCharacters) {
    std::string latin(kMaxTextCharacters + 5, 'a');
    EXPECT_EQ(LimitText(latin).size(), kMaxTextCharacters);
    std::string han;
    for (std::size_t i = 0; i < kMaxTextCharacters + 3; ++i) han += "\xe4\xbd\xa0"; // 你, three bytes
    EXPECT_EQ(LimitText(han).size(), kMaxTextCharacters * 3) << "never halfway through a character";
    EXPECT_EQ(LimitText("short"), "short");
}

TEST_F(TextLimitTest, HugeLabelsShowTheirStartWarnOnceAndStayWithinTheCap) {
    OrthoCamera(1);
    struct Case {
        const char* what;
        std::size_t bytes;
    };
    for (const Case& c : {Case{"100k characters", 100'000}, Case{"10 MB", 10'000'000}}) {
        SCOPED_TRACE(c.what);
        Log::Reset();
        auto* go = engine->CreateGameObject(std::string("sign ") + c.what);
        auto* label = go->AddComponent<TextLabel>();
        std::string text;
        text.reserve(c.bytes);
        while (text.size() < c.bytes) text += "Dino ";
        // The loop may overshoot by part of a word; this makes the length exact.
        text.resize(c.bytes);
        label->text = text;
        label->fontSize = 0.2f;
        label->wrapWidth = 1.5f;
        // Five frames with the same text must give one warning, not one for each frame.
        for (int f = 0; f < 5; ++f) engine->Frame(1.0f / 60);
        EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
        ASSERT_FALSE(Log::Last(1).empty());
        EXPECT_NE(Log::Last(1).front().text.find(std::string("sign ") + c.what), std::string::npos);
        EXPECT_NE(Log::Last(1).front().text.find("2000"), std::string::npos);
        ASSERT_NE(label->Baked(), nullptr);
        // Widened to 64 bits before multiplying, as the product of two large int sizes could
        // overflow.
        EXPECT_LE(static_cast<std::int64_t>(label->Baked()->Width()) * label->Baked()->Height(), kMaxRasterPixels);
        // Its block is the block of what it shows.
        Vec2 shown = label->BlockSize();
        // Swaps the text for its own cut start: an equal size shows that the block is measured
        // from what is drawn, not from the full length.
        label->text = std::string(LimitText(text));
        EXPECT_EQ(label->BlockSize(), shown);
        engine->DestroyImmediate(go);
    }
}

} // namespace
