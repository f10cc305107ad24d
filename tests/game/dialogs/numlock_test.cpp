// The number lock: the sum it asks, and what each button does and when.
#include "DialogWorld.hpp"

#include "game/content/MgrPrefab.hpp"
#include "game/dialogs/NumLockView.hpp"

#include "engine/core/random.hpp"

#include <set>

namespace dialogtest {
namespace {

// Tests the lock at two levels: MakeSum() alone, with no engine, over many seeds, and then the
// live dialog in a world. Open() starts the game, has the prefab manager create the lock with a
// handler that counts its calls, and runs one frame, because the tests read m_TrueAnsID and the
// button texts that this frame fills in. The dialog destroys itself, so tests hold it by a Ref and
// check both when it goes and whether the handler ran.
TEST(NumLockSum, FourteenPlusSevenHasTwoDifferentNearbyWrongAnswers) {
    std::set<int> rightPlaces;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        // Seeding before each call makes a failure repeatable from the seed in its message.
        sky::Random::InitState(seed);
        const NumLockView::Sum s = NumLockView::MakeSum(14, 7);
        ASSERT_GE(s.trueId, 0);
        ASSERT_LT(s.trueId, 3);
        rightPlaces.insert(s.trueId);
        EXPECT_EQ(s.answers[static_cast<std::size_t>(s.trueId)], 21) << "seed " << seed;
        std::vector<int> wrong;
        for (int i = 0; i < 3; ++i)
            if (i != s.trueId) wrong.push_back(s.answers[static_cast<std::size_t>(i)]);
        ASSERT_EQ(wrong.size(), 2u);
        for (int w : wrong) {
            // The wrong answers lie within 5 of the right one: 21 - 5 = 16 to 21 + 5 = 26.
            EXPECT_GE(w, 16) << "seed " << seed;
            EXPECT_LE(w, 26) << "seed " << seed;
            EXPECT_NE(w, 21) << "seed " << seed;
        }
        EXPECT_NE(wrong[0], wrong[1]) << "seed " << seed;
    }
    EXPECT_EQ(rightPlaces.size(), 3u) << "the right answer should turn up on every button";
}

class NumLock : public DialogWorld {
protected:
    /// Opens the lock the way the rating button and the ad wall do, counting the handler's calls.
    NumLockView* Open(const Boot& b = {}) {
        Start(b);
        if (!LoadScene(sky::Json::array())) return nullptr;
        // The handler captures the fixture, so it may run frames after Open() has returned.
        sky::GameObject* view = App::MgrPrefab()->CreateNumLockView([this] {
            ++passed;
            passedAt = GameTime();
        });
        if (!view) return nullptr;
        Frames(1); // its first frame makes the sum
        return view->GetComponent<NumLockView>();
    }
    sky::GameObject* Answer(NumLockView* v, int i) { return v->_Anses[static_cast<std::size_t>(i)].Get(); }
    // The next button round, so never the right one: with the right answer on 2, (2 + 1) % 3 gives
    // 0.
    int Wrong(NumLockView* v) { return (v->m_TrueAnsID + 1) % 3; }

    int passed = 0;
    double passedAt = 0;
};

TEST_F(NumLock, ShowsASumWithItsAnswerOnTheRightButtonInTheDeviceLanguage) {
    // Open() starts a new engine on each pass, so the second lock is built from scratch in the
    // other language.
    for (const char* lang : {"en", "zh-Hans"}) {
        SCOPED_TRACE(lang);
        NumLockView* v = Open({.lang = lang});
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetGameObject()->Parent(), Find("Canvas")) << "it opens under the scene's UI root";
        const int a = std::stoi(v->_AddNum1->text), b = std::stoi(v->_AddNum2->text);
        EXPECT_GE(a, 10);
        EXPECT_LE(a, 20);
        EXPECT_GE(b, 1);
        EXPECT_LE(b, 10);
        EXPECT_EQ(std::stoi(v->_AnsNums[static_cast<std::size_t>(v->m_TrueAnsID)]->text), a + b);
        const bool chinese = std::string(lang) != "en";
        EXPECT_EQ(v->_HiCn->ActiveSelf(), chinese);
        EXPECT_EQ(v->_HiEn->ActiveSelf(), !chinese);
    }
}

TEST_F(NumLock, AWrongAnswerShakesAndClosesAfterPointSixSecondsWithoutTheAction) {
    NumLockView* v = Open();
    ASSERT_NE(v, nullptr);
    sky::Ref<sky::GameObject> view(v->GetGameObject());
    auto* animator = view->GetComponent<sky::Animator>();
    ASSERT_NE(animator, nullptr);
    const int right = v->m_TrueAnsID;
    PressDown(Answer(v, Wrong(v)));
    // Read after the frame that delivered the press. The frames used by Lift() and Tap() below
    // count towards the 0.6 s.
    const double pressed = GameTime();
    EXPECT_TRUE(animator->IsInState("Shake"));
    Lift();
    // The right answer straight after a wrong one must not open anything: the lock is spent.
    Tap(Answer(v, right));
    while (view && GameTime() - pressed < 0.58) Frames(1);
    EXPECT_TRUE(view) << "still there just before 0.6 s";
    // Three more frames, from about 0.583 s to 0.633 s, step over the 0.6 s mark.
    Seconds(0.05);
    EXPECT_FALSE(view) << "gone 0.6 s after the wrong press";
    // Leaves time for a late handler call to show up before the count is checked.
    Seconds(1);
    EXPECT_EQ(passed, 0);
}

TEST_F(NumLock, TheRightAnswerFliesToTheQuestionRunsTheActionAtHalfASecondAndClosesAtPointSix) {
    NumLockView* v = Open();
    ASSERT_NE(v, nullptr);
    sky::Ref<sky::GameObject> view(v->GetGameObject());
    sky::GameObject* right = Answer(v, v->m_TrueAnsID);
    const sky::Vec3 target = v->_QuePos->GetTransform().LocalPosition();
    PressDown(right);
    // Held as long as the action's own delay: if the press started the clock, the handler would
    // have run by now.
    Seconds(0.5);
    EXPECT_EQ(passed, 0) << "pressing is not yet answering";
    Lift();
    const double released = GameTime();
    // 24 frames after release the button has reached the question, but the action is not due until
    // 0.5 s.
    Seconds(0.4);
    EXPECT_NEAR(glm::distance(right->GetTransform().LocalPosition(), target), 0.0f, 0.5f);
    EXPECT_EQ(passed, 0);
    Seconds(0.15);
    ASSERT_EQ(passed, 1);
    EXPECT_NEAR(passedAt - released, 0.5, 1.5 * kFrame);
    EXPECT_TRUE(view) << "the lock stays until 0.6 s";
    // 0.4 + 0.15 + 0.1 s is about 0.65 s after release, just past the closing time.
    Seconds(0.1);
    EXPECT_FALSE(view);
    EXPECT_EQ(passed, 1);
}

TEST_F(NumLock, TheCloseButtonClosesAtOnceWithoutTheAction) {
    NumLockView* v = Open();
    ASSERT_NE(v, nullptr);
    sky::Ref<sky::GameObject> view(v->GetGameObject());
    // Only a press, with no release: the close button acts on finger down, while an answer is
    // taken as right on finger up.
    PressDown(v->_Close.Get());
    EXPECT_FALSE(view);
    Seconds(1);
    EXPECT_EQ(passed, 0);
}

TEST_F(NumLock, ALockWithoutItsButtonsClosesWithAnErrorNamingWhatIsMissing) {
    Start();
    ASSERT_TRUE(LoadScene(sky::Json::array()));
    // Not through Open(), which runs the first frame: the button must be taken away before the
    // lock checks itself.
    sky::GameObject* view = App::MgrPrefab()->CreateNumLockView([this] { ++passed; });
    ASSERT_NE(view, nullptr);
    auto* lock = view->GetComponent<NumLockView>();
    lock->_Anses.pop_back();
    sky::Ref<sky::GameObject> ref(view);
    Frames(2);
    EXPECT_FALSE(ref);
    bool named = false;
    for (auto& l : sky::Log::Last(50))
        named |= l.level == sky::LogLevel::Error && l.text.find("three answer buttons") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(passed, 0);
}

} // namespace
} // namespace dialogtest
