// MgrTool: delayed calls never inside the call, game time, the random-interval firing rule, the
// press, shake and collection effects, and Clear.
#include "support/GameTest.hpp"

#include "game/core/MgrTool.hpp"

#include "engine/core/random.hpp"

#include <algorithm>
#include <set>

using gametest::GameTest;

namespace {

// Calls a function from its Update (to call the timer service from inside a frame).
struct Caller : sky::Component {
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) {
            auto fn = std::move(onUpdate);
            onUpdate = nullptr;
            fn();
        }
    }
};

} // namespace

class MgrToolTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        sky::ComponentRegistry::Instance().Register<Caller>("MgrToolTestCaller");
        Start();
        tool = App::MgrTool();
        ASSERT_NE(tool, nullptr);
    }
    ::MgrTool* tool = nullptr;
};

TEST_F(MgrToolTest, YieldMethodIsNeverSynchronousAndComesOnALaterFrame) {
    std::vector<std::uint64_t> firedAt;
    auto record = [&] { firedAt.push_back(sky::Time::FrameCount()); };

    // Between frames.
    tool->YieldMethod(0, record);
    EXPECT_TRUE(firedAt.empty());
    engine->Frame(1.0f / 60);
    ASSERT_EQ(firedAt.size(), 1u);

    // From inside a frame's Update: the same frame's routines must not run it.
    auto* caller = engine->CreateGameObject("caller")->AddComponent<Caller>();
    std::uint64_t calledIn = 0;
    caller->onUpdate = [&] {
        calledIn = sky::Time::FrameCount();
        tool->YieldMethod(0, record);
        EXPECT_EQ(firedAt.size(), 1u);
    };
    engine->Frame(1.0f / 60);
    EXPECT_EQ(firedAt.size(), 1u);
    engine->Frame(1.0f / 60);
    ASSERT_EQ(firedAt.size(), 2u);
    EXPECT_GT(firedAt[1], calledIn);

    // End of frame: later in the same frame, after drawing, not inside the call.
    caller->onUpdate = [&] {
        tool->YieldMethod(record);
        EXPECT_EQ(firedAt.size(), 2u);
    };
    engine->Frame(1.0f / 60);
    EXPECT_EQ(firedAt.size(), 3u);

    // An empty action is simply nothing.
    tool->YieldMethod(0, nullptr);
    tool->YieldMethod(nullptr);
    Run(0.1);
    EXPECT_EQ(firedAt.size(), 3u);
}

TEST_F(MgrToolTest, DelayedCallsCountGameTimeAndOutliveTheirCaller) {
    bool fired = false;
    auto* caller = engine->CreateGameObject("caller");
    tool->YieldMethod(0.5f, [&] { fired = true; });
    engine->Destroy(caller);
    sky::Time::SetTimeScale(0);
    Run(2);
    EXPECT_FALSE(fired) << "stood still at time scale 0";
    sky::Time::SetTimeScale(1);
    Run(0.45);
    EXPECT_FALSE(fired);
    Run(0.1);
    EXPECT_TRUE(fired);
}

TEST_F(MgrToolTest, RandomIntervalFiresOnlyWhenTheAccumulatedTimeExceedsTheInterval) {
    sky::Random::InitState(7);
    const float dt = 1.0f / 60;
    auto* obj = engine->CreateGameObject("ticker");
    std::vector<double> fires;
    std::vector<float> intervals;
    const double registered = sky::Time::GameTime();
    tool->RandomMethod(obj, [&](float d) {
        fires.push_back(sky::Time::GameTime());
        intervals.push_back(d);
    }, 2, 2);
    Run(9);
    ASSERT_GE(fires.size(), 4u);
    // The first within a little over 2 s of registration (its start lies anywhere in [0, 2]).
    EXPECT_LE(fires[0] - registered, 2 + 2 * dt + 1e-4);
    // A firing frame adds no time: successive firings lie a little over 2 s apart, never exactly 2.
    for (std::size_t i = 1; i < fires.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(fires[i] - fires[i - 1], 2.0 + 1e-6);
        EXPECT_LE(fires[i] - fires[i - 1], 2.0 + 2.5 * dt);
    }
    for (float d : intervals) EXPECT_FLOAT_EQ(d, 2.0f);

    // With frames of 0.125 s the sums are exact: 16 frames reach exactly 2, which is not more than
    // 2, so an entry fires on the 18th frame after its last firing (2.25 s), not the 17th.
    auto* exact = engine->CreateGameObject("exact");
    std::vector<double> exactFires;
    tool->RandomMethod(exact, [&] { exactFires.push_back(sky::Time::GameTime()); }, 2, 2);
    Run(9, 0.125f);
    ASSERT_GE(exactFires.size(), 3u);
    for (std::size_t i = 1; i < exactFires.size(); ++i) EXPECT_DOUBLE_EQ(exactFires[i] - exactFires[i - 1], 2.25);
    engine->Destroy(exact);

    // Its object destroyed: dropped on the next frame, never called again.
    const std::size_t before = fires.size();
    engine->Destroy(obj);
    engine->Frame(dt);
    engine->Frame(dt);
    EXPECT_TRUE(tool->m_RMPool.empty());
    Run(5);
    EXPECT_EQ(fires.size(), before);
}

TEST_F(MgrToolTest, AnEntryRegisteredByAnActionJoinsTheSameWalk) {
    auto* obj = engine->CreateGameObject("ticker");
    int outer = 0, inner = 0;
    // Interval 0 and a start of 0: an entry fires on the frame after it first gains time.
    tool->RandomMethod(obj, [&] {
        if (++outer == 1) tool->RandomMethod(obj, [&] { ++inner; }, 0, 0);
    }, 0, 0);
    engine->Frame(1.0f / 60); // the outer entry gains time
    engine->Frame(1.0f / 60); // it fires; the new entry joins this walk and gains time too
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    engine->Frame(1.0f / 60); // so the new one fires now, not a frame later
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(tool->m_RMPool.size(), 2u);
}

TEST_F(MgrToolTest, RandomExceptAvoidsTheExceptionAndRefusesAnEmptyChoice) {
    sky::Random::InitState(3);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(MgrTool::RandomExcept(0, 3, 1));
    EXPECT_EQ(seen, (std::set<int>{0, 2}));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(MgrTool::RandomExcept(4, 5, 9), 4);
    // Nothing but the exception to draw: an error, not an endless loop.
    EXPECT_EQ(MgrTool::RandomExcept(1, 2, 1), 1);
    EXPECT_TRUE(Logged(sky::LogLevel::Error, "RandomExcept: [1, 2) holds no value other than 1"));
    EXPECT_EQ(MgrTool::RandomExcept(5, 5, 0), 5);
}

TEST_F(MgrToolTest, TweenShakeOnTheSameObjectIsIgnoredWithinHalfASecond) {
    auto shakeTwice = [&](double apart) {
        Start();
        tool = App::MgrTool();
        auto* a = engine->CreateGameObject("a");
        tool->TweenShake(a, 0);
        float peak = 1;
        for (double t = 0; t < apart - 1e-6; t += 1.0 / 60) {
            engine->Frame(1.0f / 60);
            peak = std::max(peak, a->GetTransform().LocalScale().x);
        }
        tool->TweenShake(a, 0);
        // Look after the first shake has ended (it lasts 0.45 s) and while a second would still run.
        const double lookAt = apart < 0.5 ? 0.7 : apart + 0.05;
        Run(lookAt - apart);
        const bool second = sky::Tween::IsTweening(a, sky::TweenKind::Scale);
        Run(1);
        EXPECT_NEAR(peak, 1.3f, 0.05f) << "the first step springs to 1.3 times the scale";
        EXPECT_FLOAT_EQ(a->GetTransform().LocalScale().x, 1.0f) << "and it ends where it began";
        return second;
    };
    EXPECT_FALSE(shakeTwice(0.3));
    EXPECT_TRUE(shakeTwice(0.6));

    // Two objects: both shake.
    auto* a = engine->CreateGameObject("a");
    auto* b = engine->CreateGameObject("b");
    tool->TweenShake(a, 0);
    tool->TweenShake(b, 0);
    Run(0.05);
    EXPECT_TRUE(sky::Tween::IsTweening(a, sky::TweenKind::Scale));
    EXPECT_TRUE(sky::Tween::IsTweening(b, sky::TweenKind::Scale));
}

TEST_F(MgrToolTest, TweenShakeWaitsItsDelayAndTakesTheScaleAfterIt) {
    auto* a = engine->CreateGameObject("a");
    tool->TweenShake(a, 0.5f);
    Run(0.25);
    a->GetTransform().SetLocalScale(sky::Vec3(2));
    Run(0.2);
    EXPECT_FALSE(sky::Tween::IsTweening(a, sky::TweenKind::Scale));
    Run(0.2);
    EXPECT_TRUE(sky::Tween::IsTweening(a, sky::TweenKind::Scale));
    Run(0.6);
    EXPECT_FLOAT_EQ(a->GetTransform().LocalScale().x, 2.0f);
}

TEST_F(MgrToolTest, TweenPressScalesAndComesBack) {
    auto* button = engine->CreateGameObject("button");
    button->GetTransform().SetLocalScale(sky::Vec3(2));
    tool->TweenPress(button, 0.05f, 0.8f);
    Run(0.09);
    EXPECT_NEAR(button->GetTransform().LocalScale().x, 1.6f, 0.02f);
    Run(0.3);
    EXPECT_NEAR(button->GetTransform().LocalScale().x, 2.0f, 1e-4f);
    // Destroyed before the way back: the pending step is harmless.
    tool->TweenPress(button, 0.05f, 0.8f);
    engine->Destroy(button);
    Run(0.3);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}

TEST_F(MgrToolTest, CollectionAnimationGathersAndHops) {
    auto* target = engine->CreateGameObject("target");
    target->GetTransform().SetPosition(sky::Vec3(5, 5, 0));
    auto* coin = engine->CreateGameObject("coin");
    coin->GetTransform().SetPosition(sky::Vec3(1, 1, 0));
    auto* box = engine->CreateGameObject("box");
    bool done = false;
    float highest = 0;
    tool->CollectionAnimation(target, coin, box, 2, 0.4f, 0.5f, [&] { done = true; });
    Run(0.45);
    EXPECT_EQ(coin->Parent(), nullptr) << "nothing happens during the wait";
    for (int i = 0; i < 30; ++i) {
        engine->Frame(1.0f / 60);
        highest = std::max(highest, box->GetTransform().Position().y);
    }
    EXPECT_EQ(coin->Parent(), target);
    EXPECT_NEAR(highest, 2, 0.1f);
    Run(0.2);
    EXPECT_TRUE(done);
    EXPECT_NEAR(glm::length(coin->GetTransform().LocalPosition()), 0, 1e-3f);
    EXPECT_NEAR(box->GetTransform().Position().y, 0, 1e-3f);
}

TEST_F(MgrToolTest, ClearCancelsEverythingPending) {
    auto* obj = engine->CreateGameObject("obj");
    bool delayed = false, endOfFrame = false, collected = false;
    int random = 0;
    tool->YieldMethod(0.5f, [&] { delayed = true; });
    tool->YieldMethod([&] { endOfFrame = true; });
    tool->RandomMethod(obj, [&] { ++random; }, 0.1f, 0.1f);
    tool->CollectionAnimation(obj, engine->CreateGameObject("c"), nullptr, 1, 0.1f, 0.2f, [&] { collected = true; });
    tool->TweenShake(obj, 0.2f);
    tool->Clear();
    Run(2);
    EXPECT_FALSE(delayed);
    EXPECT_FALSE(endOfFrame);
    EXPECT_FALSE(collected);
    EXPECT_EQ(random, 0);
    EXPECT_TRUE(tool->m_RMPool.empty());
    EXPECT_FLOAT_EQ(obj->GetTransform().LocalScale().x, 1.0f);

    // An action that clears the pool ends the walk without touching what was there.
    tool->RandomMethod(obj, [&] { ++random; tool->Clear(); }, 0, 0);
    tool->RandomMethod(obj, [&] { random += 100; }, 0, 0);
    Run(0.2);
    EXPECT_EQ(random, 1);
}
