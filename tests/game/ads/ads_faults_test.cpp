// What the ad server can do wrong, and what the game does about it: a card picture that is missing,
// hangs or is cut off; a configuration that never comes; no network; no server in the build.
#include "tests/game/ads/AdsWorld.hpp"

using namespace adstest;

// One card picture is spoiled in three ways, with a new server and a new engine for each. The
// configuration and the other pictures are served normally, so whatever goes wrong must stay with
// that one card.
TEST_F(AdsWorld, ABrokenCardPictureLeavesTheOtherCardsUsable) {
    struct Case {
        const char* option;
        // This is the text the warning must contain for the fault. The hanging case gets its
        // "timed out" from the short client time-outs that StartGame sets; with long ones RunUntil
        // could give up first.
        const char* reason;
    } cases[] = {{"--missing", "404"}, {"--hang", "timed out"}, {"--cut", "cut off"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // The log outlives the engine, so without this a warning from the pass before could
        // satisfy the Logged checks of this one.
        sky::Log::Reset();
        server.Start(scratch / "server", {c.option, "tugboat_card.jpg"});
        StartGame();
        OpenWall(5);
        AdItem* broken = CardFor(4);
        ASSERT_NE(broken, nullptr);
        // The wait ends only when the other cards have their pictures and the broken one has begun
        // a second attempt, which shows that a failure is followed by a retry.
        ASSERT_TRUE(RunUntil([&] {
            for (AdItem* card : Cards())
                if (card != broken && !card->PictureShown()) return false;
            return broken->Attempts() >= 2;
        })) << "the good cards did not all arrive, or the broken one was not tried again";

        // The broken card waits with its placeholder and indicator, and takes no taps.
        EXPECT_FALSE(broken->PictureShown());
        EXPECT_TRUE(broken->_Empty);
        EXPECT_TRUE(broken->_Loading);
        // This matters most for the cut-off picture: some of its bytes did arrive, and none of
        // them may end up as a texture.
        EXPECT_FALSE(broken->m_Tex->GetTexture());
        EXPECT_TRUE(Logged(sky::LogLevel::Warning, "tugboat_card.jpg")) << "the log does not name the picture";
        EXPECT_TRUE(Logged(sky::LogLevel::Warning, c.reason)) << "the log does not say " << c.reason;
        // TapCard scrolls the card into view before tapping, so an empty list of opened pages
        // means the card refused the tap and not that the tap missed it.
        TapCard(broken);
        EXPECT_TRUE(opened.empty());

        // The retries wait longer and longer: a missing picture is not asked for every frame.
        EXPECT_LE(server.CountRequests("tugboat_card.jpg"), 4);

        TapCard(CardFor(5));
        // Comparing the whole list also shows that the earlier tap on the broken card did not open
        // its page late.
        EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.skylift.garden"});
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
    }
}

TEST_F(AdsWorld, AConfigurationThatNeverComesLeavesTheButtonQuiet) {
    for (const char* option : {"--hang", "--missing", "--cut"}) {
        SCOPED_TRACE(option);
        server.Start(scratch / "server", {option, "AdConfig.json"});
        // AdView keeps the configuration in static members that a new engine does not clear, so
        // they are emptied before each launch.
        AdView::ResetShared();
        StartGame();
        // Ready means that the button has finished trying, not that it succeeded. It has to come
        // true after a failed fetch as well, and Listening tells whether taps are taken.
        ASSERT_TRUE(RunUntil([&] { return button && button->Ready(); })) << "the button waited forever";
        EXPECT_FALSE(button->PictureShown());
        EXPECT_FALSE(button->Listening()) << "a button without any configuration took taps";
        EXPECT_FALSE(AdView::HasMessage);
        // The picture names come from the configuration, so without one there is nothing to ask
        // for.
        EXPECT_EQ(server.CountRequests("/ad/Texture/"), 0);
        EXPECT_TRUE(Logged(sky::LogLevel::Warning, "AdConfig.json"));
    }
}

TEST_F(AdsWorld, AMissingButtonPictureKeepsTheAuthoredLookAndTheTaps) {
    server.Start(scratch / "server", {"--missing", "bakery_button.png"});
    StartGame();
    // OpenWall itself requires the button to be ready and listening, so this line already proves
    // that a missing picture does not switch the taps off.
    OpenWall(5); // the tap still opens the wall
    EXPECT_EQ(button->ChosenApp(), 2);
    EXPECT_FALSE(button->PictureShown());
    auto* tex = button->_Button->GetComponent<sky::UITexture>();
    EXPECT_FALSE(tex->GetTexture());
    EXPECT_EQ(tex->picture.path, "Textures/ads/button_default.svg");
    // The tween slides a fetched picture into place. With no picture it must stay off, so the
    // authored look does not move.
    EXPECT_FALSE(button->_Tween->Enabled());
}

TEST_F(AdsWorld, OfflineNothingIsShownAndNothingIsAsked) {
    server.Start(scratch / "server");
    StartGame({.offline = true});
    // The reference is taken while the button still exists. It turns false once the object is
    // destroyed, where a plain pointer would be left dangling.
    sky::Ref<sky::GameObject> go(button->GetGameObject());
    ASSERT_TRUE(RunUntil([&] { return !go; }, 3)) << "the ad button stayed offline";
    // Half a second of further game time gives a late request or a late wall the chance to show up
    // before the checks.
    Frames(30);
    // The message after the check is built only when the check fails, so front() is not reached on
    // an empty list.
    EXPECT_TRUE(server.Requests().empty()) << server.Requests().front();
    EXPECT_EQ(Wall(), nullptr);
}

TEST_F(AdsWorld, ABuildWithoutAnAdServerShowsNothingAndAsksNothing) {
    server.Start(scratch / "server"); // reachable, so only the missing setting stops the button
    StartGame({.adServer = ""});
    sky::Ref<sky::GameObject> go(button->GetGameObject());
    ASSERT_TRUE(RunUntil([&] { return !go; }, 3)) << "the ad button stayed without a server";
    Frames(30);
    EXPECT_TRUE(server.Requests().empty()) << server.Requests().front();
    EXPECT_TRUE(Logged(sky::LogLevel::Info, "names no ad server"));
    EXPECT_TRUE(AdView::AdUrlRoot.empty());
}

TEST_F(AdsWorld, AMalformedConfigurationIsOneErrorNamingTheKey) {
    // WriteConfig changes a copy in the scratch folder and leaves the shared catalogue as it is.
    // Index 2 counts from zero, which is also how the error below numbers the item.
    server.Start(scratch / "server", {"--config", WriteConfig([](sky::Json& j) {
                                          j["ADItemMessages"][2]["BigAdTexHeightEn"] = "tall";
                                      }).string()});
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return button && button->Ready(); }));
    ASSERT_EQ(sky::Log::Count(sky::LogLevel::Error), 1u);
    EXPECT_TRUE(Logged(sky::LogLevel::Error, "AdConfig.json: \"ADItemMessages\" item 2: \"BigAdTexHeightEn\" must be a whole number"))
        << sky::Log::Last(1).back().text;
    // One bad value in one app refuses the whole configuration; the other five apps are not shown
    // without it.
    EXPECT_FALSE(AdView::HasMessage);
    EXPECT_FALSE(button->Listening());
    EXPECT_EQ(server.CountRequests("/ad/Texture/"), 0);
}
