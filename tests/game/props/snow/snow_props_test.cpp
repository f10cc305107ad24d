// The snow and ice props in a small level: ice balls dropped from a pool that never grows past
// what is in flight, shattering on the ground (heard only in view) and knocking the helicopter as
// its state and tool allow; snowflakes thrown right first and then left and right in turn, burst
// only in their first two seconds and home again after four; the snow man who jumps only in view,
// rests, and lifts his hat when touched while resting.
#include "snow_world.hpp"

#include "engine/tween/tween.hpp"
#include "game/props/snow/SnowManControl.hpp"
#include "game/props/snow/snowBall.hpp"
#include "game/props/snow/xuehua.hpp"

#include <algorithm>
#include <cmath>

using namespace snow_test;

namespace {

// The hits play one-shots, which the audio manager does not keep by name: the tests point a prop's
// list at a clip that is not there and count the warnings its plays leave.
const std::string kProbe = "snow test probe";
int ProbePlays() {
    int n = 0;
    for (auto& l : sky::Log::Last(400))
        if (l.level == sky::LogLevel::Warning && l.text == "There is no this audio clip : " + kProbe) ++n;
    return n;
}

Json Spawner(const Vec3& at, float left, float right) {
    return {{"name", "IceCloud"}, {"template", "snow/icecloud"}, {"position", {at.x, at.y, at.z}},
            {"overrides", {{":createSnowScript.leftOffset", left}, {":createSnowScript.rightOffset", right}}}};
}

// --- Ice balls -----------------------------------------------------------------------------------

TEST_F(SnowWorld, IceBallsComeFromThePoolAndGoBackToIt) {
    Fly("helicopter-ladder1", Json::array({Spawner({30, 40, 0}, 2, 3)}));
    auto* spawner = engine.Find("IceCloud")->GetComponent<createSnowScript>();
    auto* pool = engine.Find("IceCloud")->GetComponent<snowPool>();
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(spawner->spList.Get(), pool);
    // Every new ball starts at the spawner's height within its width; none has shattered (nothing
    // is under them), so each one is freed by its 5 s timer alone.
    // Balls already falling when the watch starts are not new starts.
    std::size_t seen = pool->poolList.size();
    int activations = 0;
    std::vector<bool> wasActive;
    for (auto& b : pool->poolList) wasActive.push_back(b->ActiveSelf());
    for (int f = 0; f < 60 * 30; ++f) {
        Frames(1);
        wasActive.resize(pool->poolList.size(), false);
        for (std::size_t i = 0; i < pool->poolList.size(); ++i) {
            sky::GameObject* b = pool->poolList[i].Get();
            ASSERT_NE(b, nullptr);
            bool now = b->ActiveSelf();
            if (now && (!wasActive[i] || i >= seen)) {
                ++activations;
                Vec3 p = b->GetTransform().Position();
                EXPECT_GE(p.x, 28.0f - 0.01f);
                EXPECT_LE(p.x, 33.0f + 0.01f);
                EXPECT_GT(p.y, 40 - 0.8f) << "just started at the spawner's height";
            }
            wasActive[i] = now;
        }
        seen = pool->poolList.size();
    }
    // At most one new ball every 0.2 s, each busy for 5 s: never more than 26 at once.
    EXPECT_LE(pool->poolList.size(), 26u);
    EXPECT_GE(pool->poolList.size(), 7u);
    EXPECT_GT(activations, static_cast<int>(pool->poolList.size()) + 15) << "balls were reused";

    // Switched off, it drops nothing more and every ball is back in the pool after its 5 s.
    spawner->SetEnabled(false);
    Seconds(5.2);
    const std::size_t size = pool->poolList.size();
    for (auto& b : pool->poolList) EXPECT_FALSE(b->ActiveSelf());
    Seconds(2);
    EXPECT_EQ(pool->poolList.size(), size);
    for (auto& b : pool->poolList) EXPECT_FALSE(b->ActiveSelf());
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}

TEST_F(SnowWorld, ASpawnerWithoutAPoolOrTemplateSaysSoAndDropsNothing) {
    Fly("helicopter-ladder1",
        Json::array({{{"name", "NoPool"}, {"components", Json::array({{{"type", "createSnowScript"}, {"snowBallPrefab", "snow/iceball"}}})}},
                     {{"name", "NoTemplate"},
                      {"components", Json::array({{{"type", "snowPool"}}, {{"type", "createSnowScript"}, {"spList", {{"ref", "NoTemplate"}}}}})}}}));
    Seconds(1);
    EXPECT_EQ(engine.FindObjectsOfType<snowBallAScript>(true).size(), 0u);
    int named = 0;
    for (auto& l : sky::Log::Last(50))
        if (l.level == sky::LogLevel::Error && l.text.find("createSnowScript") != std::string::npos &&
            (l.text.find("\"NoPool\"") != std::string::npos || l.text.find("\"NoTemplate\"") != std::string::npos))
            ++named;
    EXPECT_EQ(named, 2);
}

// A ball on the ground shatters: the ball is hidden, its trigger off, it stops, its shards fly;
// the crack is heard only when the late camera sees it. Five seconds after its start it is back in
// the pool with its shards put away.
TEST_F(SnowWorld, IceBallShattersOnTheGroundHeardOnlyInView) {
    struct Case {
        const char* what;
        Vec3 ground;
        bool heard;
    } cases[] = {{"in view", {3, -3, 0}, true}, {"out of view", {45, -3, 0}, false}};
    Fly("helicopter-ladder1", Json::array({Ground("Near", cases[0].ground), Ground("Far", cases[1].ground)}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sky::GameObject* ball = Place("snow/iceball", c.ground + Vec3(0, 2.5f, 0));
        auto* s = ball->GetComponent<snowBallAScript>();
        s->hardIce = {kProbe};
        const int before = ProbePlays();
        ASSERT_TRUE(RunUntil([&] { return !s->snowBall->ActiveSelf(); }, 2)) << "never reached the ground";
        EXPECT_FALSE(s->mCollider->Enabled());
        EXPECT_TRUE(s->parSnow[0]->ActiveSelf());
        EXPECT_EQ(ProbePlays() - before, c.heard ? 1 : 0);
        Vec3 at = ball->GetTransform().Position();
        EXPECT_GT(at.y, c.ground.y - 0.5f) << "stopped where it met the ground";
        Seconds(0.5);
        EXPECT_NEAR(ball->GetTransform().Position().y, at.y, 1e-4f) << "its fall was stopped";
        Seconds(5);
        EXPECT_FALSE(ball->ActiveSelf());
        EXPECT_FALSE(s->parSnow[0]->ActiveSelf());
    }
}

// Through the physics: a ball dropped onto a flying helicopter breaks on it and pushes it down.
TEST_F(SnowWorld, IceBallFallingOnTheHelicopterBreaksAndPushesItDown) {
    Fly();
    const Vec3 start = HeliPos();
    sky::GameObject* ball = Place("snow/iceball", start + Vec3(-0.6f, 2.0f, 0));
    auto* s = ball->GetComponent<snowBallAScript>();
    s->hardIce = {kProbe};
    float lowest = start.y, maxTurn = 0;
    for (int f = 0; f < 60 && s->snowBall->ActiveSelf(); ++f) Frames(1);
    ASSERT_FALSE(s->snowBall->ActiveSelf()) << "never met the helicopter";
    EXPECT_EQ(ProbePlays(), 1);
    for (int f = 0; f < 30; ++f) {
        Frames(1);
        lowest = std::min(lowest, HeliPos().y);
        maxTurn = std::max(maxTurn, HeliAngle());
    }
    EXPECT_LT(lowest, start.y - 0.1f) << "pushed down";
    EXPECT_GT(maxTurn, 2.0f) << "a ball on its left turns it anticlockwise";
}

// What one hit does to the helicopter, by its state, its tool and how fast it already falls.
TEST_F(SnowWorld, IceBallHitOnTheHelicopterByStateToolAndFall) {
    struct Case {
        const char* helicopter;
        helicopterState state;
        float fallBefore;
        float ballDx;
        float wantVelY;   // after the hit
        float wantTurn;   // sign of the turn that follows (0: none)
        bool targetReset;
    } cases[] = {
        {"helicopter-ladder1", helicopterState::fly, 0, -1, -5, +1, true},
        {"helicopter-ladder1", helicopterState::fly, 0, +1, -5, -1, true},
        {"helicopter-ladder1", helicopterState::fly, -5, -1, -5, +1, false},
        {"helicopter-ladder1", helicopterState::fly, -7, +1, -7, -1, false},
        {"helicopter-ladder1", helicopterState::help, 0, -1, 0, 0, false},
        {"helicopter-extract1", helicopterState::fly, 0, -1, -5, 0, true},
        {"helicopter-hand1", helicopterState::fly, -2, +1, -7, 0, true},
        {"helicopter-handbox1", helicopterState::fly, 0, -1, -5, 0, true},
        {"helicopter-line1", helicopterState::fly, 0, +1, -5, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.helicopter) + " falling at " + std::to_string(c.fallBefore) + " dx " + std::to_string(c.ballDx));
        Fly(c.helicopter);
        Seconds(1);
        heli->state = c.state;
        const Vec3 far(HeliPos().x + 30, HeliPos().y + 3, 0);
        sky::GameObject* ball = Place("snow/iceball", HeliPos() + Vec3(c.ballDx, 5, 0));
        Frames(1);
        auto* s = ball->GetComponent<snowBallAScript>();
        ball->GetTransform().SetPosition(HeliPos() + Vec3(c.ballDx, 0.5f, 0));
        heli->targetPosition = far;
        heli->currVel = Vec3(0, c.fallBefore, 0);
        const float angle0 = HeliAngle();
        s->OnTriggerEnter2D(HeliCollider());
        EXPECT_FALSE(s->snowBall->ActiveSelf());
        EXPECT_FLOAT_EQ(heli->currVel.y, c.wantVelY);
        if (c.targetReset)
            EXPECT_NEAR(heli->targetPosition.x, HeliPos().x, 1e-3f);
        else
            EXPECT_EQ(heli->targetPosition, far);
        // Hold it still so only the knock turns it, and watch the next 0.3 s.
        heli->state = helicopterState::help;
        heli->currVel = Vec3(0);
        heli->targetPosition = HeliPos();
        float most = 0;
        for (int f = 0; f < 18; ++f) {
            Frames(1);
            float d = HeliAngle() - angle0;
            if (std::fabs(d) > std::fabs(most)) most = d;
        }
        if (c.wantTurn == 0)
            EXPECT_LT(std::fabs(most), 0.5f);
        else {
            EXPECT_GT(most * c.wantTurn, 3.0f) << "turned " << most;
            EXPECT_LT(std::fabs(most), 5.5f);
        }
    }
}

// --- Snowflakes ----------------------------------------------------------------------------------

TEST_F(SnowWorld, ThrowerSendsTheFirstRightThenAlternatesAndReusesOnTheirSide) {
    Fly();
    auto* t = Place("snow/snowcloud", Vec3(0, 30, 0))->GetComponent<throwSnowScript>();
    ASSERT_NE(t, nullptr);
    const Vec3 left = t->leftPos->GetTransform().Position(), right = t->rightPos->GetTransform().Position();
    Seconds(0.25);
    ASSERT_EQ(t->xuehuaPool.size(), 1u) << "one at once";
    Seconds(0.4 + 0.333 * 4);
    ASSERT_GE(t->xuehuaPool.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        auto* x = t->xuehuaPool[i]->GetComponent<xuehuaScript>();
        EXPECT_EQ(x->isRight, i % 2 == 0) << "flake " << i;
    }
    Seconds(20);
    // A flake lives 4 s and one comes every 0.333 s: the pool settles at about a dozen.
    EXPECT_LE(t->xuehuaPool.size(), 14u);
    EXPECT_GE(t->xuehuaPool.size(), 11u);
    // A freed flake goes out again from its own side, whatever side is next for new ones.
    t->SetEnabled(false);
    Seconds(4.2);
    for (auto& f : t->xuehuaPool) ASSERT_FALSE(f->ActiveSelf());
    for (int k = 0; k < 4; ++k) {
        sky::GameObject* f = t->throwOne();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f, t->xuehuaPool[k].Get()) << "the first free one, in order";
        bool isRight = f->GetComponent<xuehuaScript>()->isRight;
        EXPECT_EQ(f->GetTransform().Position(), isRight ? right : left);
    }
}

TEST_F(SnowWorld, SnowflakeFliesToItsSideSinksAndIsFreedAfterFourSeconds) {
    Fly();
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "left");
        const Vec3 at = HeliPos() + Vec3(0, 20, 0);
        sky::GameObject* f = Place("snow/flake1", at);
        auto* x = f->GetComponent<xuehuaScript>();
        x->isRight = right;
        float highest = at.y;
        for (int i = 0; i < 60 * 2; ++i) {
            Frames(1);
            highest = std::max(highest, f->GetTransform().Position().y);
        }
        float dx = f->GetTransform().Position().x - at.x;
        EXPECT_GE(std::fabs(dx), 10 - 0.3f);
        EXPECT_LE(std::fabs(dx), 20 + 0.01f);
        EXPECT_EQ(dx > 0, right);
        EXPECT_GT(highest, at.y + 0.9f) << "first up";
        EXPECT_LT(f->GetTransform().Position().y, at.y - 10) << "then down";
        Seconds(0.1);
        EXPECT_FALSE(x->isin);
        Seconds(2);
        EXPECT_FALSE(f->ActiveSelf());
        EXPECT_TRUE(x->isInit);
    }
}

TEST_F(SnowWorld, SnowflakeBurstsOnlyInItsFirstTwoSeconds) {
    struct Case {
        double after;
        bool bursts;
    } cases[] = {{0.5, true}, {1.9, true}, {2.2, false}, {3.5, false}};
    Fly();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        sky::GameObject* f = Place("snow/flake2", HeliPos() + Vec3(0, 30, 0));
        auto* x = f->GetComponent<xuehuaScript>();
        x->xuehuaList = {kProbe};
        const int before = ProbePlays();
        sky::GameObject* glitter = x->parSnow[0].Get();
        Seconds(c.after);
        x->OnTriggerEnter2D(HeliCollider());
        EXPECT_EQ(ProbePlays() - before, c.bursts ? 1 : 0);
        EXPECT_EQ(!x->xuehuaObj->ActiveSelf(), c.bursts);
        EXPECT_EQ(glitter->ActiveSelf(), c.bursts);
        if (c.bursts) {
            EXPECT_EQ(glitter->Parent(), nullptr) << "the glitter stays where the flake was hit";
            EXPECT_FALSE(x->mCollider->Enabled());
            const Vec3 hit = glitter->GetTransform().Position();
            Seconds(0.3);
            EXPECT_EQ(glitter->GetTransform().Position(), hit);
        }
        RunUntil([&] { return !f->ActiveSelf(); }, 5);
        EXPECT_FALSE(f->ActiveSelf());
        EXPECT_EQ(glitter->Parent(), f) << "home again for the next throw";
        EXPECT_FALSE(glitter->ActiveSelf());
    }
}

// --- Snow man ------------------------------------------------------------------------------------

class SnowMan : public SnowWorld {
protected:
    sky::GameObject* man = nullptr;
    SnowManControl* ctl = nullptr;
    std::vector<double> jumps;
    std::string last;
    void AfterFrame() override {
        if (!man) return;
        std::string a = Anim(man);
        if (a == "dianji4" && last != "dianji4") jumps.push_back(Now());
        last = a;
    }
    void Make(const Vec3& offset, float jumpTime) {
        Fly();
        man = Place("snow/snowman", HeliPos() + offset);
        ctl = man->GetComponent<SnowManControl>();
        ctl->jumpTime = jumpTime;
    }
};

TEST_F(SnowMan, OutOfViewHeNeverJumps) {
    Make(Vec3(40, -2, 0), 2);
    Seconds(6);
    EXPECT_TRUE(jumps.empty());
    EXPECT_EQ(Anim(man), "daiji");
    EXPECT_FALSE(Audio()->IsPlaying("snow man jump"));
}

TEST_F(SnowMan, InViewHeJumpsWithHisSoundsAndRestsBetweenJumps) {
    Make(Vec3(3, -3, 0), 2);
    const double t0 = Now();
    ASSERT_TRUE(RunUntil([&] { return !jumps.empty(); }, 1));
    EXPECT_NEAR(jumps[0] - t0, 0.1, 0.05) << "a tenth of a second after he is seen";
    EXPECT_TRUE(Audio()->IsPlaying("snow man jump"));
    EXPECT_FALSE(ctl->isShow);
    EXPECT_FALSE(man->GetComponent<sky::SkeletonAnimation>()->loop);
    ASSERT_TRUE(RunUntil([&] { return Audio()->IsPlaying("snow man drop"); }, 2.5));
    EXPECT_NEAR(Now() - t0, 1.883, 0.06);
    ASSERT_TRUE(RunUntil([&] { return Anim(man) == "daiji"; }, 2.5));
    EXPECT_NEAR(Now() - t0, 2.133, 0.06) << "idle again when the jump is over";
    Seconds(8);
    ASSERT_GE(jumps.size(), 3u);
    for (std::size_t i = 1; i < jumps.size(); ++i) EXPECT_GE(jumps[i] - jumps[i - 1], 2.0) << "jump " << i;
}

TEST_F(SnowMan, TouchedWhileRestingHeLiftsHisHat) {
    Make(Vec3(3, -3, 0), 4);
    const Vec3 body = man->GetTransform().Position() + Vec3(0, 1.5f, 0);
    // Before the first jump he is not resting: a touch lifts nothing.
    ASSERT_TRUE(RunUntil([&] { return !jumps.empty(); }, 1));
    ASSERT_TRUE(RunUntil([&] { return Anim(man) == "daiji"; }, 3));
    EXPECT_FALSE(ctl->isShow) << "resting";
    // The jump's last restores (it asked for one on each step of its 0.1 s wait) land in the next
    // few steps; a touch after them lifts the hat.
    Seconds(0.3);
    Press(body);
    Frames(3);
    EXPECT_EQ(Anim(man), "dianji");
    EXPECT_TRUE(Audio()->IsPlaying("snow man hat"));
    Release();
    Seconds(0.9);
    EXPECT_EQ(Anim(man), "daiji");
    EXPECT_EQ(jumps.size(), 1u) << "no jump while resting";
}

TEST_F(SnowMan, ATouchElsewhereLiftsNoHat) {
    Make(Vec3(3, -3, 0), 4);
    ASSERT_TRUE(RunUntil([&] { return !jumps.empty(); }, 1));
    ASSERT_TRUE(RunUntil([&] { return Anim(man) == "daiji"; }, 3));
    Press(man->GetTransform().Position() + Vec3(4, 1.5f, 0));
    Frames(3);
    EXPECT_EQ(Anim(man), "daiji");
    Release();
}

} // namespace
