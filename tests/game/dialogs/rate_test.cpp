// The rating button and the rating dialog: when they show, what they open, and the counters they
// keep in the settings store across starts.
#include "DialogWorld.hpp"

#include "game/dialogs/CenterRate.hpp"
#include "game/dialogs/NumLockView.hpp"
#include "game/dialogs/Rate.hpp"
#include "game/dialogs/UISkeletonGraphic.hpp"

#include <set>

namespace dialogtest {
namespace {

// Plays several starts of the game in one test: Start() replaces the engine, while the data folder
// stays, so a counter written by one start is read by the next. A test usually starts once just to
// seed that counter, then starts again with the scene under test, which adds one to it before
// deciding what to show. Taps then lead to the recorded address opener, straight away or through
// the number lock, and an answer sets the counter back to a negative value. The button and the
// dialog keep separate counters with different limits.
class RateButton : public DialogWorld {
protected:
    /// One start of the game that shows the rating button's scene.
    Rate* StartScene(const Boot& b = {}) {
        Start(b);
        if (!LoadScene(sky::Json::array({Instance("dialogs/Rate")}))) return nullptr;
        return FindComponent<Rate>();
    }
    /// Solves a number lock that is up.
    void SolveLock() {
        auto* lock = FindComponent<NumLockView>();
        ASSERT_NE(lock, nullptr);
        Tap(lock->_Anses[static_cast<std::size_t>(lock->m_TrueAnsID)].Get());
        // Long enough for the lock, which runs its action at 0.5 s and closes at 0.6 s.
        Seconds(0.7);
    }
};

TEST_F(RateButton, AfterARatingItHidesForFiveStartsAndShowsOnTheSixth) {
    Start();
    Store().SetInt(Rate::kInterval, Rate::kAfterRating);
    Store().Save();
    // Each start adds one, beginning at -3: five starts give -2 to 2 and stay hidden, and the
    // sixth reaches 3, where the button shows.
    const std::vector<int> expected{-2, -1, 0, 1, 2, 3};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("start " + std::to_string(i + 1));
        Rate* rate = StartScene();
        ASSERT_NE(rate, nullptr);
        // A key missing from the file would read as 12345, the default in StoredInt(), and fail
        // here too.
        EXPECT_EQ(StoredInt(Rate::kInterval), expected[i]) << "counted and written at once";
        const bool shown = expected[i] >= 3;
        EXPECT_EQ(rate->OK->ActiveSelf(), shown);
        EXPECT_EQ(rate->_English->ActiveSelf(), shown);
        EXPECT_FALSE(rate->_Chinese->ActiveSelf());
    }
}

TEST_F(RateButton, InAGoogleFreeBuildOneTapOpensThePageAtOnce) {
    Start();
    // The scene's start makes this 3, the lowest value that shows the button. There is no Save()
    // here, so the value must reach the next engine without one.
    Store().SetInt(Rate::kInterval, 2);
    Rate* rate = StartScene({.exportType = ExportType::GoogleFree});
    ASSERT_NE(rate, nullptr);
    ASSERT_TRUE(rate->OK->ActiveSelf());
    sky::SkeletonAnimation* sa = rate->m_SkeletonAni.Get();
    ASSERT_NE(sa, nullptr);
    EXPECT_EQ(sa->CurrentAnimationName(), "chuxian");
    Seconds(0.7);
    EXPECT_EQ(sa->CurrentAnimationName(), "xipaizi") << "it holds its sign up once it has come out";
    sky::Ref<sky::GameObject> button(rate->GetGameObject());
    Tap(rate->OK.Get());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], App::MgrConfig()->_RateUrlGoogleFree);
    EXPECT_EQ(FindComponent<NumLockView>(), nullptr);
    // Back to the value after a rating, which begins the five hidden starts again.
    EXPECT_EQ(StoredInt(Rate::kInterval), -3);
    EXPECT_FALSE(button);
}

TEST_F(RateButton, InAnAmazonFreeBuildTheNumberLockComesFirst) {
    Start();
    // 5 becomes 6 on the scene's start: the button shows from 3 upwards, not at 3 alone.
    Store().SetInt(Rate::kInterval, 5);
    Rate* rate = StartScene({.lang = "zh-Hans", .exportType = ExportType::AmazonFree});
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(rate->_Chinese->ActiveSelf());
    sky::Ref<sky::GameObject> button(rate->GetGameObject());
    Tap(rate->OK.Get());
    Tap(rate->OK.Get()); // a second tap while the lock is up opens no second lock
    EXPECT_EQ(Count("NumLockView"), 1);
    EXPECT_TRUE(opened.empty());
    // Opening the lock is not yet a rating: the counter keeps the 6 from this start until the sum
    // is solved.
    EXPECT_EQ(Store().GetInt(Rate::kInterval), 6);
    SolveLock();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], App::MgrConfig()->_RateUrlAmazonFree);
    EXPECT_EQ(StoredInt(Rate::kInterval), -3);
    EXPECT_FALSE(button);
}

TEST_F(RateButton, TheCharacterFidgetsAndGoesBackToHoldingItsSign) {
    Start();
    Store().SetInt(Rate::kInterval, 3);
    Rate* rate = StartScene();
    ASSERT_NE(rate, nullptr);
    sky::SkeletonAnimation* sa = rate->m_SkeletonAni.Get();
    ASSERT_NE(sa, nullptr);
    std::set<std::string> seen;
    // 2400 frames, looked at one by one so that a short animation is not missed between two looks.
    for (int i = 0; i < 60 * 40; ++i) {
        Frames(1);
        seen.insert(sa->CurrentAnimationName());
    }
    for (const char* name : {"xipaizi", "xipaizizayan", "yaotouhuangnao", "yaotouhuangnaozayan"})
        EXPECT_TRUE(seen.count(name)) << name << " never played in 40 s";
    EXPECT_FALSE(sa->Enabled()) << "the UI draws it, not the cameras";
}

class RatingDialog : public DialogWorld {
protected:
    CenterRate* StartScene(const Boot& b = {}) {
        Start(b);
        if (!LoadScene(sky::Json::array({Instance("dialogs/CenterRate")}))) return nullptr;
        return FindComponent<CenterRate>();
    }
    // Takes two engines: the first writes 3 into the store, the second counts it up to 4, the
    // first value at which the dialog shows. Any counter left by an earlier start in the same test
    // is overwritten.
    CenterRate* ShownScene(const Boot& b) {
        Start(b);
        Store().SetInt(CenterRate::kInterval, 3);
        CenterRate* c = StartScene(b);
        if (c) Seconds(1.1); // the buttons listen a second after it shows
        return c;
    }
};

TEST_F(RatingDialog, HiddenForThreeStartsShownFromTheFourth) {
    Start();
    // SetUp() emptied the data folder, so the count begins from nothing: 1, 2 and 3 stay hidden, 4
    // and 5 show. The rating button already shows at 3.
    for (int start = 1; start <= 5; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        CenterRate* c = StartScene();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->_All->ActiveSelf(), start >= 4);
        EXPECT_EQ(StoredInt(CenterRate::kInterval), start);
    }
}

TEST_F(RatingDialog, ButtonsListenOnlyAfterASecond) {
    Start();
    Store().SetInt(CenterRate::kInterval, 3);
    CenterRate* c = StartScene();
    ASSERT_NE(c, nullptr);
    sky::Ref<sky::GameObject> dialog(c->GetGameObject());
    // Comes within the first few frames, so the button is visible but must not react yet.
    Tap(c->_Late.Get());
    EXPECT_TRUE(dialog) << "a tap in its first second is not an answer";
    Seconds(1);
    Tap(c->_Late.Get());
    EXPECT_FALSE(dialog);
    // "Later" sets the counter far back: at one per start it takes eleven starts to get from -7 to
    // 4 again.
    EXPECT_EQ(StoredInt(CenterRate::kInterval), -7);
}

TEST_F(RatingDialog, BadgesAndTextsFollowTheStoreAndTheLanguage) {
    struct Case {
        ExportType type;
        const char* lang;
        int badge; // -1: as drawn (all off)
        int texts; // 0 English, 1 Chinese, 2 Traditional Chinese
    };
    // The cases also cover the language choice: plain "zh" gets the Chinese texts, "zh-TW" the
    // Traditional ones, and "fr", which has none of its own, the English ones.
    for (const Case& k : {Case{ExportType::GoogleFree, "en", 0, 0}, Case{ExportType::GooglePaid, "zh-Hans", 0, 1},
                          Case{ExportType::AmazonPaid, "zh-TW", 1, 2}, Case{ExportType::HuaWeiFree, "zh", 2, 1},
                          Case{ExportType::ApplePay, "fr", -1, 0}}) {
        SCOPED_TRACE(std::string(k.lang) + " " + std::to_string(static_cast<int>(k.type)));
        CenterRate* c = ShownScene({.lang = k.lang, .exportType = k.type});
        ASSERT_NE(c, nullptr);
        // A badge of -1 equals no index, so in that case all three must be off.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c->_Platforms[static_cast<std::size_t>(i)]->ActiveSelf(), i == k.badge) << "badge " << i;
        // The order must match the numbers in Case::texts, because the index l is compared with
        // them.
        const std::vector<sky::Ref<sky::GameObject>>* lists[3] = {&c->_English, &c->_Chinese, &c->_ChineseTr};
        for (int l = 0; l < 3; ++l)
            for (auto& o : *lists[l]) EXPECT_EQ(o->ActiveSelf(), l == k.texts) << o->Path();
    }
}

TEST_F(RatingDialog, InAnApplePayBuildRateDoesNothingAndLaterCloses) {
    CenterRate* c = ShownScene({.exportType = ExportType::ApplePay});
    ASSERT_NE(c, nullptr);
    sky::Ref<sky::GameObject> dialog(c->GetGameObject());
    Tap(c->_OK.Get());
    Seconds(0.5);
    EXPECT_TRUE(dialog);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(FindComponent<NumLockView>(), nullptr);
    // 3 plus this start: the tap on the rate button left the counter alone, so it does not count
    // as an answer.
    EXPECT_EQ(StoredInt(CenterRate::kInterval), 4);
    Tap(c->_Late.Get());
    EXPECT_FALSE(dialog);
    EXPECT_EQ(StoredInt(CenterRate::kInterval), -7);
}

TEST_F(RatingDialog, RateOpensTheStorePageGoogleAtOnceOthersBehindTheLock) {
    {
        CenterRate* c = ShownScene({.exportType = ExportType::GooglePaid});
        ASSERT_NE(c, nullptr);
        Tap(c->_OK.Get());
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], App::MgrConfig()->_RateUrlGooglePaid);
        EXPECT_EQ(FindComponent<CenterRate>(), nullptr);
        // The same value as after "Later": the dialog's counter does not tell the two answers
        // apart.
        EXPECT_EQ(StoredInt(CenterRate::kInterval), -7);
    }
    // The list belongs to the fixture and survives a new Start(), so the first block's address has
    // to go before the second block counts.
    opened.clear();
    {
        CenterRate* c = ShownScene({.exportType = ExportType::HuaWeiPaid});
        ASSERT_NE(c, nullptr);
        Tap(c->_OK.Get());
        // Checked before the lock is solved: the tap itself must open no page in this build.
        EXPECT_TRUE(opened.empty());
        auto* lock = FindComponent<NumLockView>();
        ASSERT_NE(lock, nullptr);
        Tap(lock->_Anses[static_cast<std::size_t>(lock->m_TrueAnsID)].Get());
        Seconds(0.7);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], App::MgrConfig()->_RateUrlHuaWeiFree) << "the paid build rates on the free page";
        EXPECT_EQ(FindComponent<CenterRate>(), nullptr);
        EXPECT_EQ(StoredInt(CenterRate::kInterval), -7);
    }
}

TEST_F(RatingDialog, APageWithAForbiddenSchemeIsRefusedByTheHost) {
    CenterRate* c = ShownScene({.exportType = ExportType::GoogleFree});
    ASSERT_NE(c, nullptr);
    // Changed while the dialog is already up; it takes effect because the address is read at the
    // tap.
    App::MgrConfig()->_RateUrlGoogleFree = "file:///etc/passwd";
    Tap(c->_OK.Get());
    // The recorder fills this list whenever the host calls it, so an empty list means the address
    // was turned down before it got there.
    EXPECT_TRUE(opened.empty()) << "nothing but http, https and the store schemes reaches the system";
    bool warned = false;
    // The log must name the refused address, so that a wrong entry in the configuration can be
    // found.
    for (auto& l : sky::Log::Last(50)) warned |= l.level == sky::LogLevel::Warning && l.text.find("file:///etc/passwd") != std::string::npos;
    EXPECT_TRUE(warned);
}

} // namespace
} // namespace dialogtest
