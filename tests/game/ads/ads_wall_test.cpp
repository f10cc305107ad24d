// The wall against the real local ad server: what it shows, where, what a tap opens in each store,
// and the picture cache across launches.
#include "tests/game/ads/AdsWorld.hpp"

#include "engine/core/random.hpp"
#include "game/ads/AdPictures.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <set>

using namespace adstest;

namespace {

// The test for emptiness is needed because all_of is true for an empty range: a wait on this would
// otherwise end before the wall had laid out a single card.
bool AllShown(const std::vector<AdItem*>& cards) {
    return !cards.empty() && std::all_of(cards.begin(), cards.end(), [](AdItem* c) { return c->PictureShown(); });
}

// Gives the local heights of the direct children with this name, in child order, so callers can
// compare the layout from top to bottom. Children already marked as destroyed are skipped, as they
// may still be listed under the parent.
std::vector<float> ChildYs(sky::GameObject* parent, const std::string& name) {
    std::vector<float> ys;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i)
        if (parent->Child(i)->IsAlive() && parent->Child(i)->Name() == name)
            ys.push_back(parent->Child(i)->GetTransform().LocalPosition().y);
    return ys;
}

} // namespace

TEST_F(AdsWorld, TheWallShowsEveryOtherAppOfTheStoreListWithItsPicture) {
    server.Start(scratch / "server");
    StartGame({.store = ExportType::GoogleFree});
    ASSERT_TRUE(RunUntil([&] { return button && button->Ready() && button->_Tween->Arrived(); }))
        << "the button's picture never slid into place";
    // One more frame lets the picture be drawn at its final place before the screenshot is taken.
    Frames(1);
    Screenshot("button.png");
    OpenWall(5);
    // OpenWall waits only for the cards to be laid out. Their pictures arrive later, each by its
    // own request, so they need a wait of their own.
    ASSERT_TRUE(RunUntil([&] { return AllShown(Cards()); })) << "not every card got its picture";

    // The Google list is 1..6 and this game is 1: the button shows the next app, the wall the rest.
    EXPECT_EQ(button->ChosenApp(), 2);
    EXPECT_TRUE(button->PictureShown());
    auto* tex = button->_Button->GetComponent<sky::UITexture>();
    ASSERT_TRUE(tex->GetTexture());
    EXPECT_EQ(tex->size, sky::Vec2(120, 120)); // a 240-pixel picture at half its size
    EXPECT_TRUE(button->_Tween->Enabled());

    std::vector<std::int32_t> ids;
    for (AdItem* c : Cards()) ids.push_back(c->m_Message.AppID);
    // OpenWall is content with five cards or more; the exact comparison is what rules out a sixth
    // one and fixes the order to that of the store list.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 3, 4, 5, 6}));
    for (AdItem* c : Cards()) {
        EXPECT_FALSE(c->_Empty) << "app " << c->m_Message.AppID << " kept its placeholder";
        EXPECT_FALSE(c->_Loading);
        EXPECT_EQ(c->m_Tex->size.x, 900);
        EXPECT_EQ(c->m_Tex->size.y, AdItem::HeightFor(c->m_Message)); // the pictures are as tall as the list says
        auto* hit = c->m_Tex->GetGameObject()->GetComponent<sky::UIHitArea>();
        ASSERT_NE(hit, nullptr);
        // The hit area has to follow the picture's size, or part of a tall card would not react to
        // a tap.
        EXPECT_EQ(hit->size, c->m_Tex->size);
    }
    EXPECT_EQ(server.CountRequests("skylift_card"), 0) << "this game's own card was fetched";
    // The button and the wall share a single fetch of the configuration: opening the wall must not
    // ask for it again.
    EXPECT_EQ(server.CountRequests("/ad/AdConfig.json?t="), 1);

    // Background in the configuration's colour (217, 242, 255), always opaque.
    sky::Color bg = Wall()->_BG->color;
    EXPECT_NEAR(bg.r, 217 / 255.0f, 1e-4);
    EXPECT_NEAR(bg.g, 242 / 255.0f, 1e-4);
    EXPECT_EQ(bg.a, 1.0f);
    // 640 x 360 is 576 UI units high: the list shows below a 60-unit title strip.
    auto* clip = engine->Find("UI/AdView/Clip")->GetComponent<sky::UIPanel>();
    EXPECT_TRUE(clip->clipping);
    // The rectangle is given as centre x, centre y, width and height, with y counted down from the
    // top edge. The centre is -318 and the height 516, so it reaches from -60, just under the
    // title, to -576, the bottom of the screen.
    EXPECT_EQ(clip->clipRect, sky::Vec4(0, -(576 + 60) / 2.0f, 2000, 576 - 60));

    Frames(2);
    Screenshot("wall.png");

    // Closing takes the wall away and leaves the button working.
    sky::Ref<sky::GameObject> wall(Wall()->GetGameObject());
    Tap(Wall()->_Close.Get());
    Frames(1);
    EXPECT_FALSE(wall);
    EXPECT_TRUE(RunUntil([&] { return button->Listening(); }, 2));
}

TEST_F(AdsWorld, CardsAndSpacersStackDownTheColumnByTheirHeights) {
    // Apps 3 and 6 have cards 400 and 300 high; this game (1) leads the list and is left out.
    server.Start(scratch / "server", {"--config", WriteConfig([](sky::Json& j) { j["GoogleList"] = {1, 3, 6}; }).string()});
    StartGame();
    OpenWall(2);
    sky::GameObject* column = Wall()->_MoveView.Get();
    // Each spacer is 20 units high and positions are centres, counted down from 0. The first
    // spacer covers 0 to -20, the 400-unit card -20 to -420, the next spacer ends at -440, the
    // 300-unit card at -740 and the last spacer at -760. Halving each span gives the numbers
    // below, and pos is left at the lower end.
    EXPECT_EQ(ChildYs(column, "AdItem"), (std::vector<float>{-220, -590}));
    EXPECT_EQ(ChildYs(column, "AdSpace"), (std::vector<float>{-10, -430, -750}));
    EXPECT_EQ(Wall()->pos, -760);
    EXPECT_TRUE(column->GetComponent<sky::UIScrollView>()->Enabled());
}

TEST_F(AdsWorld, ASingleAppIsOneCardInTheMiddleOfTheScreenWithoutScrolling) {
    server.Start(scratch / "server", {"--config", WriteConfig([](sky::Json& j) { j["GoogleList"] = {4}; }).string()});
    StartGame();
    OpenWall(1);
    ASSERT_TRUE(RunUntil([&] { return AllShown(Cards()); }));
    AdItem* card = Cards()[0];
    EXPECT_EQ(card->m_Message.AppID, 4);
    EXPECT_EQ(card->GetTransform().LocalPosition(), sky::Vec3(0, 0, 0));
    sky::GameObject* column = Wall()->_MoveView.Get();
    // With scrolling on, a finger could drag the only card away from the middle.
    EXPECT_FALSE(column->GetComponent<sky::UIScrollView>()->Enabled());
    Frames(2);
    sky::Mat4 m;
    // ToUi gives the place in UI units measured from the middle of the screen, so a centred card
    // must come out at 0, 0 whatever its parents add to its local position.
    ASSERT_TRUE(sky::UISystem::ToUi(card->GetGameObject(), m));
    EXPECT_NEAR(m[3].x, 0, 1e-3);
    EXPECT_NEAR(m[3].y, 0, 1e-3);
    EXPECT_TRUE(ChildYs(column, "AdSpace").empty());
    Screenshot("card.png");
}

TEST_F(AdsWorld, ACardTapOpensTheStorePageAtOnceOnlyInTheGoogleBuilds) {
    struct Case {
        ExportType store;
        // The number of cards that the store's own list leaves once this game is taken out;
        // OpenWall waits for that many.
        std::size_t cards;
        std::int32_t app;
        const char* page;
    } cases[] = {
        {ExportType::GooglePaid, 5, 2, "market://details?id=com.skylift.bakery"},
        {ExportType::GoogleFree, 5, 3, "market://details?id=com.skylift.moonmoles"},
        {ExportType::HuaWeiFree, 3, 5, "appmarket://details?id=com.skylift.garden"},
        {ExportType::AmazonPaid, 3, 4, "amzn://apps/android?p=com.skylift.tugboat"},
        {ExportType::ApplePay, 3, 6, "itms-apps://itunes.apple.com/app/id0000900006"},
    };
    // One server serves all five launches. StartGame builds a new engine and empties the list of
    // opened pages each time, so the stores do not see each other's results.
    server.Start(scratch / "server");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("store ") + std::to_string(static_cast<int>(c.store)));
        StartGame({.store = c.store});
        OpenWall(c.cards);
        ASSERT_TRUE(RunUntil([&] { return AllShown(Cards()); }));
        AdItem* card = CardFor(c.app);
        ASSERT_NE(card, nullptr);
        TapCard(card);
        // The table gives the page but not whether a lock comes first; that is asked of
        // NeedsNumLock. Both branches must end with the same single page opened.
        if (!AdView::NeedsNumLock(c.store)) {
            EXPECT_EQ(opened, std::vector<std::string>{c.page});
            EXPECT_TRUE(Locks().empty());
        } else {
            EXPECT_TRUE(opened.empty()) << "opened before the number lock: " << opened.front();
            // This has to be an assertion that stops the test, since the next line takes the first
            // lock from the list.
            ASSERT_EQ(Locks().size(), 1u);
            Locks()[0]->AnswerWrong();
            Frames(3);
            EXPECT_TRUE(opened.empty()) << "a wrong answer opened " << opened.front();
            EXPECT_TRUE(Locks().empty());
            // A wrong answer must not use the card up: a second tap brings a new lock, and the
            // right answer to that one opens the page exactly once.
            TapCard(card);
            ASSERT_EQ(Locks().size(), 1u);
            Locks()[0]->AnswerRight();
            Frames(1);
            EXPECT_EQ(opened, std::vector<std::string>{c.page});
        }
        EXPECT_NE(Wall(), nullptr) << "the wall stays open";
    }
}

TEST_F(AdsWorld, PagesOutsideHttpHttpsAndTheStoreSchemesAreNeverOpened) {
    // "market details" begins like an allowed scheme but has no "://", so comparing only the first
    // letters would let it through. The empty text stands for an app without a page.
    const std::vector<std::string> bad = {"javascript:alert(1)", "file:///etc/passwd", "intent://x#Intent;end",
                                          "data:text/html,hello", "market details", ""};
    server.Start(scratch / "server", {"--config", WriteConfig([&](sky::Json& j) {
                                          j["GoogleList"] = {2, 3, 4, 5, 6, 1};
                                          j["HuaWeiList"] = {2, 3, 4, 5, 6, 1};
                                          // There are as many addresses as apps in the catalogue,
                                          // six of each, so every app entry gets one and no index
                                          // runs past the list.
                                          for (std::size_t i = 0; i < bad.size(); ++i) {
                                              j["ADItemMessages"][i]["GoogleAdd"] = bad[i];
                                              j["ADItemMessages"][i]["HuaWeiAdd"] = bad[i];
                                          }
                                      }).string()});
    // One store that opens pages at once and one that asks for the number lock first, because the
    // address has to be refused on both paths.
    for (ExportType store : {ExportType::GoogleFree, ExportType::HuaWeiPaid}) {
        StartGame({.store = store});
        OpenWall(5);
        ASSERT_TRUE(RunUntil([&] { return AllShown(Cards()); }));
        for (AdItem* card : Cards()) {
            // Cleared for each card, so the warning found below was caused by this tap.
            sky::Log::Reset();
            TapCard(card);
            EXPECT_TRUE(Logged(sky::LogLevel::Warning, "not opening the page of app " + std::to_string(card->m_Message.AppID)))
                << "app " << card->m_Message.AppID;
        }
        EXPECT_TRUE(opened.empty()) << opened.front();
        // The address is checked before the lock is created, so a refused page leaves no lock
        // waiting for an answer.
        EXPECT_TRUE(Locks().empty()) << "a grown-up was asked to unlock a page that is never opened";
    }
}

TEST_F(AdsWorld, ASecondLaunchShowsThePicturesFromTheCacheWithoutFetchingThem) {
    server.Start(scratch / "server");
    StartGame();
    OpenWall(5);
    ASSERT_TRUE(RunUntil([&] { return AllShown(Cards()); }));
    EXPECT_EQ(server.CountRequests("/ad/Texture/"), 6); // the button's picture and five cards
    const fs::path cache = AdPictures::CacheFolder();
    ASSERT_FALSE(cache.empty());
    // A picture the configuration no longer names is dropped at the next fetch.
    std::ofstream(cache / "0123456789abcdef-retired_card.jpg") << "old";

    // The engine goes before the shared state is cleared, so no running object can see it change.
    // Together the two lines leave only the files on disk, as after a real restart.
    engine.reset();
    AdView::ResetShared();
    StartGame(); // same data folder: a later launch
    OpenWall(5);
    ASSERT_TRUE(RunUntil([&] { return AllShown(Cards()); }));
    EXPECT_TRUE(button->PictureShown());
    // The server keeps running and its log covers both launches, so a total that is still 6 means
    // that the second launch fetched no picture.
    EXPECT_EQ(server.CountRequests("/ad/Texture/"), 6) << "pictures were fetched again";
    EXPECT_EQ(server.CountRequests("/ad/AdConfig.json"), 2) << "the configuration is always fetched anew";
    EXPECT_FALSE(fs::exists(cache / "0123456789abcdef-retired_card.jpg"));
    int cached = 0;
    for (auto& e : fs::directory_iterator(cache)) cached += e.is_regular_file();
    // Six files are the button's picture and five cards, with nothing left over from the retired
    // one.
    EXPECT_EQ(cached, 6);
}

TEST_F(AdsWorld, TheChineseDeviceLanguageShowsTheChinesePictures) {
    server.Start(scratch / "server");
    StartGame({.language = "zh-CN"});
    OpenWall(5);
    ASSERT_TRUE(RunUntil([&] { return AllShown(Cards()); }));
    EXPECT_EQ(server.CountRequests("/ad/Texture/bakery_button_cn.png"), 1);
    EXPECT_EQ(server.CountRequests("/ad/Texture/moonmoles_card_cn.jpg"), 1);
    // A name such as "moonmoles_card_cn.jpg" does not contain "_card.jpg", so this counts only the
    // pictures for the other languages.
    EXPECT_EQ(server.CountRequests("_card.jpg"), 0);
}

TEST_F(AdsWorld, TheRandomSelectionKeepsTheStoreMaximumAndNeverThisGame) {
    StartGame({.adServer = ""}); // the selection itself needs no server
    // This is a reference to the shared message that ChooseApp reads, so each change below takes
    // effect at the next draw without any fetch.
    AdMessage& m = AdView::Message;
    std::ifstream in(fs::path(SKYLIFT_ADSERVER_CATALOGUE) / "AdConfig.json");
    std::string error;
    ASSERT_TRUE(AdMessage::Parse(std::string(std::istreambuf_iterator<char>(in), {}), m, error)) << error;
    // Type 1 switches from the fixed store list to the random draw, which takes its candidates
    // from the app entries and their RandomAd flags.
    m.Type = 1;
    m.GoogleMaxNum = 3;
    m.ADItemMessages[5].GoogleAdd.clear(); // app 6 has no Google page: never drawn in a Google build
    m.ADItemMessages[4].RandomAd = false;  // app 5 is kept out of the draw
    std::set<std::int32_t> seen;
    // Without this game and apps 5 and 6, exactly 2, 3 and 4 remain for a maximum of 3. Every draw
    // must therefore hold the same three apps, and the seed can change only their order. Fixed
    // seeds keep the result the same from run to run.
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        sky::Random::InitState(seed);
        std::int32_t chosen = AdButton::ChooseApp();
        const auto& list = AdView::RandomList;
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(chosen, list[0]);
        // The set ignores the order, and together with the size of 3 checked above it also rules
        // out an app drawn twice.
        EXPECT_EQ(std::set<std::int32_t>(list.begin(), list.end()), (std::set<std::int32_t>{2, 3, 4}));
        seen.insert(list[0]);
    }
    // Over the 60 seeds each of the three apps must have come first at least once, since the first
    // one is what the button shows.
    EXPECT_EQ(seen.size(), 3u) << "the draw always put the same app first";
    EXPECT_EQ(AdView::MaxNum, 3);

    m.GoogleMaxNum = 1;
    EXPECT_NE(AdButton::ChooseApp(), 1);
    EXPECT_EQ(AdView::RandomList.size(), 1u);
    m.GoogleMaxNum = 0;
    // An app number of 0 means that nothing was chosen, so callers have to treat it as no app.
    EXPECT_EQ(AdButton::ChooseApp(), 0);
    EXPECT_TRUE(AdView::RandomList.empty());
}

TEST_F(AdsWorld, ARandomMaximumOfZeroShowsNoPictureAndAWallWithoutCards) {
    server.Start(scratch / "server", {"--config", WriteConfig([](sky::Json& j) {
                                          j["Type"] = 1;
                                          j["GoogleMaxNum"] = 0;
                                      }).string()});
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return button && button->Ready(); }));
    EXPECT_EQ(button->ChosenApp(), 0);
    EXPECT_FALSE(button->PictureShown());
    EXPECT_FALSE(button->_Tween->Enabled());
    EXPECT_EQ(server.CountRequests("/ad/Texture/"), 0);
    Tap(button->_Button.Get());
    ASSERT_TRUE(RunUntil([&] { return Wall() != nullptr; }, 2));
    // Cards that were laid out late would appear during these frames, so the empty list is not
    // just a matter of looking too early.
    Frames(30);
    EXPECT_TRUE(Cards().empty());
    sky::Ref<sky::GameObject> wall(Wall()->GetGameObject());
    Tap(Wall()->_Close.Get());
    Frames(1);
    EXPECT_FALSE(wall) << "the empty wall could not be closed";
}

TEST_F(AdsWorld, AJpegCardFromTheServerIsShownAtItsPixelSize) {
    // A catalogue whose tugboat card is a real JPEG, as the maker's server sends them.
    const fs::path catalogue = scratch / "catalogue";
    fs::create_directories(catalogue / "Texture");
    fs::copy_file(fs::path(SKYLIFT_ADSERVER_CATALOGUE) / "AdConfig.json", catalogue / "AdConfig.json");
    // The drawn version of the tugboat card is left out, so a request for it can be answered only
    // by the JPEG made below.
    for (auto& e : fs::directory_iterator(fs::path(SKYLIFT_ADSERVER_CATALOGUE) / "Texture"))
        if (e.path().filename() != "tugboat_card.svg") fs::copy_file(e.path(), catalogue / "Texture" / e.path().filename());
    {
        SDL_Surface* drawn = IMG_Load((fs::path(SKYLIFT_ADSERVER_CATALOGUE) / "Texture" / "tugboat_card.svg").c_str());
        ASSERT_NE(drawn, nullptr) << IMG_GetError();
        ASSERT_EQ(IMG_SaveJPG(drawn, (catalogue / "Texture" / "tugboat_card.jpg").c_str(), 90), 0) << IMG_GetError();
        SDL_FreeSurface(drawn);
    }
    // Start puts the options after its own arguments, so the server sees --catalogue twice and the
    // later folder has to win for the JPEG to be served.
    server.Start(scratch / "server", {"--catalogue", catalogue.string()});
    StartGame();
    OpenWall(5);
    AdItem* tug = CardFor(4);
    ASSERT_TRUE(RunUntil([&] { return tug->PictureShown(); })) << "the JPEG card never showed";
    // A single attempt shows that the JPEG was decoded the first time, and not after a failure and
    // a retry.
    EXPECT_EQ(tug->Attempts(), 1);
    EXPECT_EQ(tug->m_Tex->size, sky::Vec2(900, 320));
    EXPECT_EQ(tug->m_Tex->GetTexture()->Width(), 900);
    // The cache file is found through the same address the card fetched, and is opened as binary
    // so that the bytes come back unchanged.
    std::ifstream cached(AdPictures::CachePathFor(AdItem::PictureUrlFor(tug->m_Message)), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(cached)), std::istreambuf_iterator<char>());
    // The type is read from the bytes and not from the file name, so a picture encoded again in
    // another format under a .jpg name would be noticed.
    EXPECT_EQ(sky::DetectPictureType(bytes), "image/jpeg") << "the cache keeps what the server sent";
}
