// The storm props' sandbox scene runs on its own (no level, no helicopter) without a warning or an
// error, its swinging balls knocking away.
#include "storm_world.hpp"

#include "game/props/thunder/impactLeft.hpp"

using namespace storm_test;

namespace {

TEST_F(StormWorld, SandboxSceneRunsCleanly) {
    sky::Log::Reset();
    ASSERT_TRUE(engine.LoadSceneNow("sandbox/thunder"));
    auto* left = engine.Find("Swinging balls/LeftAll/Ball");
    ASSERT_NE(left, nullptr);
    int knocks = 0;
    bool armed = false;
    for (int i = 0; i < 60 * 10; ++i) {
        Frames(1);
        bool now = left->GetComponent<impactLeft>()->isCheck;
        if (armed && !now) ++knocks;
        armed = now;
    }
    EXPECT_GE(knocks, 2);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), 0u);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}

} // namespace
