// The debug console: its start-up entry, colours by severity, switched-off severities, the surplus
// entry dropped per drawing, the size rule, and text drawn through the overlay within its box.
#include "support/GameTest.hpp"

#include "game/core/MyDebug.hpp"
#include "game/core/TestConsole.hpp"

#include "engine/platform/platform.hpp"
#include "engine/render/render_system.hpp"

using gametest::GameTest;

// The entries and their limit are static and outlive any one console or engine, so the fixture
// resets them before a test and clears the entries again after it.
class ConsoleTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        MyDebug::ClearAll();
        TestConsole::messagesNum = 30;
    }
    void TearDown() override {
        MyDebug::ClearAll();
        GameTest::TearDown();
    }
    TestConsole* MakeConsole(bool warnings = true) {
        auto* go = engine->CreateGameObject("Console");
        go->SetActive(false); // set the switches before it wakes, as a scene file would
        auto* c = go->AddComponent<TestConsole>();
        c->isWarning = warnings;
        // Waking writes the start-up entry at once, with no frame needed. That entry quotes the
        // switches, so isWarning has to be set before this line.
        go->SetActive(true);
        return c;
    }
};

TEST_F(ConsoleTest, StartsWithItsEntryAndColoursBySeverity) {
    Start();
    TestConsole* console = MakeConsole(false);
    // MakeConsole adds only a TestConsole, so the MyDebug found here was brought along by it.
    ASSERT_NE(console->GetComponent<MyDebug>(), nullptr);
    ASSERT_EQ(MyDebug::Count(), 1u);
    EXPECT_EQ(MyDebug::names[0], "调试测试程序");
    EXPECT_EQ(MyDebug::messages[0], "已启动！isLog : True; isWarning : False; isError : True; isException : True");

    sky::Log::Info("hello");
    sky::Log::Warning("careful");
    sky::Log::Error("boom");
    // The three are the start-up entry, "hello" and "boom", which is why the error sits at index 2
    // below.
    ASSERT_EQ(MyDebug::Count(), 3u) << "the warning is switched off";
    EXPECT_EQ(MyDebug::names[1], "<color=#000000FF>hello</color>");
    EXPECT_EQ(MyDebug::names[2], "<color=#A90404FF>boom</color>");
    // The second part gets the colour tags even when there is no text to put in them.
    EXPECT_EQ(MyDebug::messages[2], "<color=#A90404FF></color>");
    EXPECT_EQ(console->output, "<color=#A90404FF>boom</color>");

    // The switch is read for each message as it arrives, so the change works without waking the
    // console again. The start-up entry is not rewritten.
    console->isWarning = true;
    sky::Log::Warning("careful");
    EXPECT_EQ(MyDebug::names.back(), "<color=#0002FFFF>careful</color>");

    // Gone with its object: no more entries.
    engine->DestroyImmediate(console->GetGameObject());
    sky::Log::Error("after");
    EXPECT_EQ(MyDebug::Count(), 4u);
}

TEST_F(ConsoleTest, EachDrawingDropsOneSurplusEntryKeepingTheFirst) {
    Start();
    MakeConsole();
    for (int i = 1; i <= 40; ++i) sky::Log::Info("m" + std::to_string(i));
    // The start-up entry plus 40 messages: adding does not trim, so the list may stand above the
    // limit of 30 until frames are drawn.
    ASSERT_EQ(MyDebug::Count(), 41u);
    for (int frame = 0; frame < 10; ++frame) engine->Frame(1.0f / 60);
    EXPECT_EQ(MyDebug::Count(), 31u);
    engine->Frame(1.0f / 60);
    ASSERT_EQ(MyDebug::Count(), 30u);
    EXPECT_EQ(MyDebug::names[0], "调试测试程序");
    // Eleven frames took 41 down to 30 by removing m1 to m11 from index 1, so m12 now follows the
    // start-up entry and m40 is at index 29.
    EXPECT_EQ(MyDebug::names[1], "<color=#000000FF>m12</color>");
    EXPECT_EQ(MyDebug::names[29], "<color=#000000FF>m40</color>");
    Run(0.5);
    EXPECT_EQ(MyDebug::Count(), 30u);
}

TEST(MyDebugLayout, SizeUnitIsWholeMultiplesOf720Pixels) {
    struct Case {
        int width, k;
    };
    // Whole division by 720, but at least 1: 1439 gives 1, 1440 gives 2, and 480 would give 0 and
    // is raised to 1. At 2160 the text is 30 pixels high and wraps at 1800.
    for (const Case& c : {Case{1080, 1}, Case{1440, 2}, Case{1439, 1}, Case{2160, 3}, Case{720, 1}, Case{480, 1}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(MyDebug::ScaleFor(c.width), c.k);
        const sky::TextStyle s = MyDebug::EntryStyle(c.width);
        EXPECT_FLOAT_EQ(s.pixelSize, 10.0f * c.k);
        EXPECT_FLOAT_EQ(s.wrapWidth, 600.0f * c.k);
    }
    EXPECT_EQ(MyDebug::EntryText(3, "n", "m"), " <3> n : m");
}

TEST_F(ConsoleTest, TextIsDrawnInsideItsBoxOnTheScreen) {
    sky::Platform platform;
    sky::PlatformOptions o;
    o.headless = true;
    o.width = 1080;
    o.height = 720;
    std::string error;
    ASSERT_TRUE(platform.Open(o, error)) << error;
    Start();
    // Matches the platform's 1080 by 720, so the layout uses k = 1 and its coordinates agree with
    // the pixels read back.
    engine->Input().SetScreenSize({1080, 720});
    engine->AddSystem(std::make_unique<sky::RenderSystem>(platform));
    MakeConsole();
    std::string longText;
    // About 410 characters, far too many for one 600-pixel line at size 10, so the text has to
    // wrap.
    for (int i = 0; i < 60; ++i) longText += "word" + std::to_string(i) + " ";
    MyDebug::Add(longText, "tail"); // untagged: white, so it shows on the black frame
    engine->Frame(1.0f / 60);

    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(platform.ReadPixels(rgba, w, h, error)) << error;
    // Counts the pixels in a half-open rectangle whose red, green and blue add up to more than
    // 200, so black background and faint edges do not count.
    auto lit = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                n += p[0] + p[1] + p[2] > 200;
            }
        return n;
    };
    // Entries start at y = 50; the long one wraps inside its 600-pixel box (k = 1) over many lines.
    EXPECT_GT(lit(0, 600, 50, 70), 50);
    EXPECT_GT(lit(0, 600, 100, 140), 50);
    EXPECT_EQ(lit(0, 1080, 0, 45), 0);
    // Text that failed to wrap would run on into this area. The 5 pixels past the box edge are
    // slack for glyph edges.
    EXPECT_EQ(lit(605, 1080, 0, 360), 0);
    engine.reset(); // the render system goes before the platform
    platform.Close();
}
