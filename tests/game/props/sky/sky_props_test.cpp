// The sky island's emitters in a small level with the real ladder1 helicopter: the rainbow that
// blows only once it has been switched off and on, its bursts (one puff per template at most, never
// the last template), its two ends and pauses; the falling and rising puffs that sink or rise, fade,
// go on time and burst into a spray when the helicopter flies through; the chimney's range and
// rhythm; and the star cloud that throws its stars while the helicopter stays, the star that bounces
// off the helicopter's body and comes back, and the throwing that stops and starts again with the
// helicopter leaving and coming back.
#include "../../support/LevelWorld.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/props/sky/createSmoke.hpp"
#include "game/props/sky/rainBowCloud.hpp"
#include "game/props/sky/rainBowCreateCloud.hpp"
#include "game/props/sky/register_sky.hpp"
#include "game/props/sky/shootStar.hpp"
#include "game/props/sky/smokeInt.hpp"
#include "game/props/sky/starTween.hpp"

#include <glm/geometric.hpp>

#include <cmath>
#include <iostream>
#include <map>
#include <set>

namespace {
using sky::Json;
using sky::Vec3;

const std::string kProbe = "sky test probe";
int ProbePlays() {
    int n = 0;
    for (auto& l : sky::Log::Last(400))
        if (l.level == sky::LogLevel::Warning && l.text == "There is no this audio clip : " + kProbe) ++n;
    return n;
}

/// A puff as first seen: which template it came from, where and when.
struct Seen {
    std::string name;
    Vec3 at;
    double time;
};

class SkyWorld : public gametest::LevelWorld {
protected:
    SkyWorld() {
        RegisterSkyPropsComponents();
        sky::Random::InitState(20261225);
    }
    ~SkyWorld() override {
        if (HasFailure())
            for (auto& l : sky::Log::Last(20)) std::cerr << "  log: " << sky::Log::LevelName(l.level) << " " << l.text << "\n";
    }
    void Fly() {
        gametest::LevelPlan plan;
        plan.helicopter = "helicopter-ladder1";
        plan.extraObjects.push_back(ArrowCanvas());
        ASSERT_TRUE(LoadLevel(plan));
        TakeOff();
        Hold();
    }
    void Hold() {
        heli->targetPosition = HeliPos();
        heli->currVel = Vec3(0);
    }
    /// Puts the helicopter somewhere at once and keeps it there.
    void Teleport(const Vec3& at) {
        if (heli->m_rigid) heli->m_rigid->SetPosition(sky::Vec2(at.x, at.y));
        heli->GetTransform().SetPosition(at);
        Hold();
    }
    sky::GameObject* Place(const std::string& templ, const Vec3& at) {
        sky::GameObject* go = engine.Instantiate(templ, at, sky::Quat(1, 0, 0, 0));
        EXPECT_NE(go, nullptr) << templ;
        return go;
    }

    // Every puff of either kind, recorded the frame it is first seen.
    void AfterFrame() override {
        for (auto* p : engine.FindObjectsOfType<rainBowCloud>())
            if (seen.emplace(p->InstanceId(), Seen{p->Go().Name(), p->GetTransform().Position(), Now()}).second)
                order.push_back(p->InstanceId());
        for (auto* p : engine.FindObjectsOfType<smokeInt>())
            if (seen.emplace(p->InstanceId(), Seen{p->Go().Name(), p->GetTransform().Position(), Now()}).second)
                order.push_back(p->InstanceId());
        engine.ForEachObject([&](sky::GameObject* go) {
            if (go->Name() == "Audio:rainbow insufflation") rainbowSounds.insert(go->InstanceId());
        });
    }
    std::vector<Seen> Puffs() {
        std::vector<Seen> out;
        for (auto id : order) out.push_back(seen[id]);
        return out;
    }
    std::map<std::uint64_t, Seen> seen;
    std::vector<std::uint64_t> order;
    /// The one-shot voices of the rainbow's blowing sound heard so far.
    std::set<std::uint64_t> rainbowSounds;
};

// --- Rainbow -------------------------------------------------------------------------------------

struct Rainbow {
    sky::GameObject* root = nullptr;
    rainBowCreateCloud* blower = nullptr;
    float leftX = 0, rightX = 0;
};

class RainbowWorld : public SkyWorld {
protected:
    Rainbow PlaceRainbow(float startWait) {
        Rainbow r;
        r.root = Place("sky/rainbow", HeliPos() + Vec3(0, 6, 0));
        r.blower = r.root->GetComponentInChildren<rainBowCreateCloud>();
        r.blower->startWait = startWait;
        Frames(1);
        r.leftX = r.root->GetTransform().Position().x + r.blower->leftTran->GetTransform().LocalPosition().x;
        r.rightX = r.root->GetTransform().Position().x + r.blower->rightTran->GetTransform().LocalPosition().x;
        return r;
    }
    void OffAndOn(Rainbow& r) {
        r.blower->SetEnabled(false);
        r.blower->SetEnabled(true);
    }
    static bool FromLeft(const Rainbow& r, const Seen& s) { return std::abs(s.at.x - r.leftX) <= 0.8f + 1e-3f; }
    static bool FromRight(const Rainbow& r, const Seen& s) { return std::abs(s.at.x - r.rightX) <= 0.8f + 1e-3f; }
};

TEST_F(RainbowWorld, StaysQuietUntilSwitchedOffAndOnAgain) {
    Fly();
    Rainbow r = PlaceRainbow(1);
    EXPECT_TRUE(r.blower->isInit);
    Seconds(4);
    EXPECT_TRUE(Puffs().empty()) << "active from the start, it waits for its second switching on";
    OffAndOn(r);
    Seconds(0.1);
    EXPECT_FALSE(Puffs().empty());
    // Switched off, it stops at once, both ends.
    r.blower->SetEnabled(false);
    const std::size_t made = Puffs().size();
    Seconds(5);
    EXPECT_EQ(Puffs().size(), made);
}

// Four templates and createCount 7: each burst is four puffs, picked among the first three only,
// scattered within 0.8 of their end, and a burst starts every 2 s or a little more.
TEST_F(RainbowWorld, BurstsHoldOnePuffPerTemplateAndNeverTheLastTemplate) {
    Fly();
    Rainbow r = PlaceRainbow(1000); // the right end never starts
    ASSERT_EQ(r.blower->smokePrefabs.size(), 4u);
    EXPECT_FLOAT_EQ(r.blower->createCount, 4);
    OffAndOn(r);
    const double t0 = Now();
    Seconds(1.2);
    EXPECT_EQ(Puffs().size(), 4u) << "a whole burst within 4 x 0.25 s, then a rest";
    Seconds(0.7);
    EXPECT_EQ(Puffs().size(), 4u) << "no second burst before 2 s";
    Seconds(28);
    const auto puffs = Puffs();
    ASSERT_GE(puffs.size(), 4u * 7);
    std::set<std::string> names;
    for (const Seen& s : puffs) {
        names.insert(s.name);
        EXPECT_TRUE(FromLeft(r, s)) << s.name << " at x " << s.at.x;
        EXPECT_NE(s.name, "rainbowpuff4");
    }
    EXPECT_EQ(names, (std::set<std::string>{"rainbowpuff1", "rainbowpuff2", "rainbowpuff3"}));
    // Bursts: groups of four whose starts are at least 2 s apart.
    for (std::size_t b = 1; b * 4 < puffs.size(); ++b)
        EXPECT_GE(puffs[b * 4].time - puffs[(b - 1) * 4].time, 2.0 - 1e-6) << "burst " << b;
    EXPECT_LE(puffs[0].time - t0, 0.05);
}

// The right end starts startWait after the left; a pause stops it ("animation") and after the pause
// ("animation2") it starts again startWait later.
TEST_F(RainbowWorld, RightEndFollowsAfterStartWaitAndRestsThroughEachPause) {
    Fly();
    Rainbow r = PlaceRainbow(1);
    auto* sk = r.root->GetComponent<sky::SkeletonAnimation>();
    OffAndOn(r);
    const double t0 = Now();
    double firstRight = -1, pauseAt = -1, blowAgainAt = -1, rightAgainAt = -1;
    for (int i = 0; i < 60 * 40 && rightAgainAt < 0; ++i) {
        Frames(1);
        const std::string anim = sk->CurrentAnimationName(0);
        if (firstRight < 0)
            for (const Seen& s : Puffs())
                if (FromRight(r, s)) firstRight = s.time;
        if (pauseAt < 0 && anim == "animation" && !r.blower->isRight) pauseAt = Now();
        if (pauseAt >= 0 && blowAgainAt < 0 && anim == "animation2") {
            blowAgainAt = Now();
            EXPECT_FALSE(r.blower->isRight);
        }
        if (blowAgainAt >= 0 && r.blower->isRight) rightAgainAt = Now();
    }
    ASSERT_GE(firstRight, 0);
    EXPECT_NEAR(firstRight - t0, 1.0, 0.05);
    ASSERT_GE(pauseAt, 0) << "no pause in 40 s";
    ASSERT_GE(rightAgainAt, 0);
    EXPECT_GE(blowAgainAt - pauseAt, 1.0 - 0.05);
    EXPECT_LE(blowAgainAt - pauseAt, 2.0 + 0.05);
    EXPECT_NEAR(rightAgainAt - blowAgainAt, 1.0, 0.05);
}

// Switched off and on again before the right end started: still one right end, not two.
TEST_F(RainbowWorld, QuickOffAndOnLeavesOneRightEnd) {
    Fly();
    Rainbow r = PlaceRainbow(1);
    OffAndOn(r);
    Seconds(0.3);
    OffAndOn(r);
    Seconds(4);
    std::vector<double> right;
    for (const Seen& s : Puffs())
        if (FromRight(r, s)) right.push_back(s.time);
    ASSERT_FALSE(right.empty());
    int firstBurst = 0;
    for (double t : right)
        if (t - right[0] < 1.9) ++firstBurst;
    EXPECT_EQ(firstBurst, 4) << "two right ends would blow eight";
}

// The blowing sound plays with each burst only while the late camera sees the rainbow.
TEST_F(RainbowWorld, BlowsWithASoundOnlyWhereTheLateCameraSeesIt) {
    Fly();
    Rainbow r = PlaceRainbow(1000);
    r.root->GetTransform().SetPosition(HeliPos() + Vec3(200, 0, 0));
    OffAndOn(r);
    Seconds(6);
    ASSERT_GE(Puffs().size(), 8u) << "it blows off screen too";
    EXPECT_TRUE(rainbowSounds.empty());
    r.root->GetTransform().SetPosition(HeliPos() + Vec3(0, 2, 0));
    const std::size_t before = Puffs().size();
    Seconds(8.5);
    const std::size_t bursts = (Puffs().size() - before) / 4;
    ASSERT_GE(bursts, 2u);
    EXPECT_GE(rainbowSounds.size(), bursts);
    EXPECT_LE(rainbowSounds.size(), bursts + 1) << "one sound a burst";
}

TEST_F(RainbowWorld, RainbowWithoutTemplatesSaysSoAndStaysOff) {
    Fly();
    sky::GameObject* go = engine.InstantiateJson(
        Json{{"name", "bare"},
             {"components", Json::array({{{"type", "SkeletonAnimation"}, {"skeletonDataAsset", "Animations/sky/rainbow"}}})},
             {"children", Json::array({{{"name", "B"}, {"components", Json::array({{{"type", "rainBowCreateCloud"}}})}}})}},
        "test");
    ASSERT_NE(go, nullptr);
    Frames(1);
    auto* b = go->GetComponentInChildren<rainBowCreateCloud>();
    EXPECT_FALSE(b->Enabled());
    EXPECT_FALSE(b->isInit);
    bool said = false;
    for (auto& l : sky::Log::Last(40))
        said |= l.level == sky::LogLevel::Error && l.text.find("rainBowCreateCloud") != std::string::npos &&
                l.text.find("smokePrefabs") != std::string::npos;
    EXPECT_TRUE(said);
    b->SetEnabled(true);
    Seconds(3);
    EXPECT_TRUE(Puffs().empty());
}

// --- Puffs ---------------------------------------------------------------------------------------

struct PuffCase {
    const char* templ;
    float dy;         // where it ends up, if it lived that long
    double settle;    // when it gets there
    double fadeFrom;  // when its fade starts
    double life;      // when it is gone
};

class PuffWorld : public SkyWorld, public ::testing::WithParamInterface<PuffCase> {};

TEST_P(PuffWorld, MovesFadesAndGoesOnTime) {
    const PuffCase pc = GetParam();
    Fly();
    const Vec3 at = HeliPos() + Vec3(12, 8, 0);
    sky::GameObject* go = Place(pc.templ, at);
    sky::Ref<sky::GameObject> puff(go);
    sky::GameObject* front = go->Find("Front");
    auto* sprite = front->GetComponent<sky::SpriteRenderer>();
    const double t0 = Now();
    EXPECT_FALSE(go->Find("Spray")->ActiveSelf()) << "the spray waits for the touch";
    RunUntil([&] { return Now() - t0 >= pc.fadeFrom - 0.05; }, 10);
    EXPECT_NEAR(sprite->GetColor().a, 1, 0.02) << "not yet fading";
    const bool arrives = pc.settle < pc.life;
    RunUntil([&] { return Now() - t0 >= (arrives ? pc.settle + 0.05 : pc.life - 0.1); }, 10);
    const float y = go->GetTransform().Position().y;
    if (arrives) EXPECT_NEAR(y, at.y + pc.dy, 0.01);
    else EXPECT_NEAR(y, at.y + pc.dy, std::abs(pc.dy) * 0.2f) << "nearly there when it goes";
    EXPECT_FLOAT_EQ(go->GetTransform().Position().x, at.x);
    RunUntil([&] { return Now() - t0 >= pc.fadeFrom + 2.05; }, 10);
    EXPECT_LT(sprite->GetColor().a, 0.02);
    RunUntil([&] { return Now() - t0 >= pc.life - 0.05; }, 10);
    EXPECT_TRUE(puff) << "still there just before its end";
    Seconds(0.1);
    EXPECT_FALSE(puff) << "gone at " << pc.life << " s";
}

INSTANTIATE_TEST_SUITE_P(Sky, PuffWorld,
                         ::testing::Values(
                             // The rainbow's puff: 15 down at 8 units/s (1.875 s), faded by 2 s, gone at 3.08 s.
                             PuffCase{"sky/rainbowpuff1", -15, 15 / 8.0, 0, 3.08},
                             // The chimney's puff: 5 up over 5 s, fading from 0.58 s, gone at 4.58 s.
                             PuffCase{"sky/smokepuff", 5, 5, 0.58, 4.58}));

TEST_F(SkyWorld, RainbowPuffBurstsIntoAFallingSprayWhenTheHelicopterFliesThrough) {
    Fly();
    sky::GameObject* go = Place("sky/rainbowpuff2", HeliPos() + Vec3(0, 0.5, 0));
    auto* puff = go->GetComponent<rainBowCloud>();
    // A colour no template has, so the spray can only have it from the puff.
    auto* frontSprite = go->Find("Front")->GetComponent<sky::SpriteRenderer>();
    frontSprite->SetColor(sky::Color{0.2f, 0.9f, 0.3f, 1});
    std::vector<sky::GameObject*> pieces;
    sky::GameObject* spray = go->Find("Spray");
    for (std::size_t i = 0; i < spray->ChildCount(); ++i) pieces.push_back(spray->Child(i));
    ASSERT_EQ(pieces.size(), 6u);
    ASSERT_TRUE(RunUntil([&] { return puff->Popped(); }, 0.2));
    EXPECT_FALSE(go->GetComponent<sky::Collider2D>()->Enabled());
    EXPECT_FALSE(go->Find("Front")->ActiveSelf());
    EXPECT_TRUE(spray->ActiveSelf());
    ASSERT_NE(App::MgrAudio(), nullptr);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("touch_ball"));
    const sky::Color c = frontSprite->GetColor();
    EXPECT_NEAR(c.r, 0.2f, 0.05f);
    const Vec3 centre = go->GetTransform().Position();
    std::vector<Vec3> start;
    for (auto* p : pieces) {
        start.push_back(p->GetTransform().Position());
        EXPECT_EQ(p->GetComponent<sky::SpriteRenderer>()->GetColor(), c) << "takes the puff's colour";
    }
    Seconds(1);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Vec3 out = start[i] - centre;
        const Vec3 moved = pieces[i]->GetTransform().Position() - start[i];
        if (std::abs(out.x) > 0.05f) EXPECT_GT(moved.x * out.x, 0) << "piece " << i << " flies out to its own side";
    }
    Seconds(1.1);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_LT(pieces[i]->GetComponent<sky::SpriteRenderer>()->GetColor().a, 0.02) << "faded after 2 s";
        EXPECT_LT(pieces[i]->GetTransform().Position().y, start[i].y - 0.3f) << "piece " << i << " drops away";
    }
}

TEST_F(SkyWorld, SmokePuffStopsGrowingAndSpraysOutWithParticlesInItsColour) {
    Fly();
    sky::GameObject* go = Place("sky/smokepuff", HeliPos() + Vec3(0, 0.3, 0));
    auto* puff = go->GetComponent<smokeInt>();
    const sky::Color colour{0.9f, 0.4f, 0.6f, 1};
    go->Find("Front")->GetComponent<sky::SpriteRenderer>()->SetColor(colour);
    ASSERT_TRUE(RunUntil([&] { return puff->Popped(); }, 0.2));
    const float scale = go->GetTransform().LocalScale().x;
    EXPECT_LT(scale, 0.5f);
    EXPECT_FALSE(go->Find("Front")->ActiveSelf());
    EXPECT_TRUE(go->Find("Spray")->ActiveSelf());
    EXPECT_FALSE(go->GetComponent<sky::Collider2D>()->Enabled());
    ASSERT_EQ(puff->smokeChild.size(), 5u);
    sky::ParticleSystem* lizi = nullptr;
    for (std::size_t i = 0; i < go->ChildCount(); ++i)
        if (auto* ps = go->Child(i)->GetComponent<sky::ParticleSystem>()) lizi = ps;
    ASSERT_NE(lizi, nullptr) << "the particle burst is made on the puff";
    EXPECT_EQ(lizi->startColor, colour);
    sky::Ref<sky::ParticleSystem> liziRef(lizi);
    const Vec3 centre = go->GetTransform().Position();
    std::vector<float> before;
    for (auto& p : puff->smokeChild) {
        before.push_back(glm::length(p->GetTransform().Position() - centre));
        EXPECT_EQ(p->GetComponent<sky::SpriteRenderer>()->GetColor(), colour);
    }
    Seconds(1.9);
    EXPECT_TRUE(liziRef);
    EXPECT_NEAR(go->GetTransform().LocalScale().x, scale, 1e-4f) << "it no longer grows";
    for (std::size_t i = 0; i < puff->smokeChild.size(); ++i) {
        const float now = glm::length(puff->smokeChild[i]->GetTransform().Position() - centre);
        EXPECT_GT(now, before[i] + 1.2f) << "piece " << i;
        EXPECT_LT(now, before[i] + 2 + 1e-3f) << "piece " << i;
    }
    Seconds(0.2);
    EXPECT_FALSE(liziRef) << "the particles go after 2 s";
}

// --- Chimney -------------------------------------------------------------------------------------

TEST_F(SkyWorld, ChimneySmokesEveryOnePointThreeToTwoSecondsOnlyWithinTwentyUnits) {
    Fly();
    sky::GameObject* near = Place("sky/chimney", HeliPos() + Vec3(14, -2, 0));
    Place("sky/chimney", HeliPos() + Vec3(-30, -2, 0));
    Seconds(12);
    std::vector<double> times;
    for (const Seen& s : Puffs()) {
        const bool underNear = std::abs(s.at.x - (near->GetTransform().Position().x + 0.5f)) < 0.01f;
        EXPECT_TRUE(underNear) << "a puff at x " << s.at.x << " (the far chimney smokes)";
        if (underNear) times.push_back(s.time);
    }
    ASSERT_GE(times.size(), 6u);
    ASSERT_LE(times.size(), 10u);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 1.3 - 0.02) << i;
        EXPECT_LE(times[i] - times[i - 1], 2.0 + 0.04) << i;
    }
    // Out of reach of both: no more smoke.
    Teleport(HeliPos() + Vec3(-8, 0, 0));
    Seconds(2.1);
    const std::size_t n = Puffs().size();
    Seconds(4);
    EXPECT_EQ(Puffs().size(), n);
}

// --- Star cloud ----------------------------------------------------------------------------------

class StarWorld : public SkyWorld {
protected:
    shootStar* PlaceCloud(const Vec3& offset, int stars = 4) {
        sky::GameObject* go = Place("sky/starcloud", HeliPos() + offset);
        auto* c = go->GetComponent<shootStar>();
        c->starList.resize(stars);
        c->audioList = {kProbe};
        return c;
    }
    // Throws are seen as the cloud's ready count dropping.
    void AfterFrame() override {
        SkyWorld::AfterFrame();
        if (!cloud) return;
        if (cloud->starCount < lastCount) throws.push_back(Now());
        if (cloud->starCount > lastCount) readies.push_back(Now());
        lastCount = cloud->starCount;
    }
    void Watch(shootStar* c) {
        cloud = c;
        lastCount = c->starCount;
    }
    shootStar* cloud = nullptr;
    int lastCount = 0;
    std::vector<double> throws, readies;
};

TEST_F(StarWorld, ThrowsAStarEveryTwoOrSoSecondsWhileTheHelicopterStaysWithASound) {
    Fly();
    shootStar* c = PlaceCloud(Vec3(0, 6, 0));
    Frames(1);
    ASSERT_EQ(c->starCount, 4);
    auto* star = c->starAlreadyList[0]->GetComponent<starTween>();
    EXPECT_EQ(star->m_Sprite->sortingOrder, -20);
    ASSERT_TRUE(star->m_Trail);
    EXPECT_EQ(star->m_Trail->sortingOrder, -21);
    Watch(c);
    const int plays = ProbePlays();
    const double t0 = Now();
    Seconds(7.5);
    ASSERT_GE(throws.size(), 3u);
    EXPECT_TRUE(c->isStay);
    EXPECT_NEAR(throws[0] - t0, 0.1, 0.05) << "the first throw 0.1 s after the helicopter came in";
    for (std::size_t i = 1; i < throws.size(); ++i) {
        EXPECT_GE(throws[i] - throws[i - 1], 1.9 - 0.04) << i;
        EXPECT_LE(throws[i] - throws[i - 1], 2.8 + 0.04) << i;
    }
    EXPECT_EQ(ProbePlays() - plays, static_cast<int>(throws.size())) << "one meteor sound per star";
}

TEST_F(StarWorld, StarBouncesOffTheHelicopterBodyAndIsReadyThreeToFiveSecondsLater) {
    Fly();
    shootStar* c = PlaceCloud(Vec3(0, 6, 0), 1);
    Frames(1);
    Watch(c);
    auto* star = c->starAlreadyList[0]->GetComponent<starTween>();
    sky::GameObject* s = &star->Go();
    ASSERT_TRUE(RunUntil([&] { return star->isCanIn; }, 0.5)) << "thrown";
    // It flies straight at the helicopter and, touching its body, stops flying and bounces.
    Vec3 hitAt{0};
    ASSERT_TRUE(RunUntil([&] { return !star->isCanIn; }, 2)) << "never reached the helicopter's body";
    hitAt = s->GetTransform().Position();
    const double hitTime = Now();
    EXPECT_LT(glm::distance(Vec3(hitAt.x, hitAt.y, 0), Vec3(HeliPos().x, HeliPos().y, 0)), 2.5f);
    Seconds(1.5);
    EXPECT_GT(s->GetTransform().Position().x, hitAt.x + 3) << "bounced off to the right";
    RunUntil([&] { return Now() - hitTime >= 3.1; }, 4);
    EXPECT_NEAR(s->GetTransform().Position().x, hitAt.x + 17, 0.05);
    EXPECT_NEAR(s->GetTransform().Position().y, hitAt.y - 40, 0.05);
    ASSERT_TRUE(RunUntil([&] { return !readies.empty(); }, 6));
    const double back = readies[0] - hitTime - 0.01 - 3; // after the bounce ended
    EXPECT_GE(back, 3 - 0.05);
    EXPECT_LE(back, 5 + 0.05);
    const Vec3 home = c->GetTransform().Position();
    EXPECT_LE(std::abs(s->GetTransform().Position().x - home.x), 3 + 1e-3f);
    EXPECT_FLOAT_EQ(s->GetTransform().Position().y, home.y);
    EXPECT_EQ(c->starCount, 1);
    ASSERT_EQ(c->starAlreadyList.size(), 1u);
    EXPECT_EQ(c->starAlreadyList[0].Get(), s);
}

// With its only star out, the cloud keeps checking while the helicopter stays, and throws it
// again at the first check after it is back.
TEST_F(StarWorld, CloudWithNoReadyStarThrowsAsSoonAsOneIsBack) {
    Fly();
    shootStar* c = PlaceCloud(Vec3(0, 6, 0), 1);
    Frames(1);
    Watch(c);
    ASSERT_TRUE(RunUntil([&] { return readies.size() == 1; }, 10));
    ASSERT_EQ(throws.size(), 1u) << "nothing to throw while the star was out";
    ASSERT_TRUE(RunUntil([&] { return throws.size() == 2; }, 3));
    EXPECT_LE(throws[1] - readies[0], 2.8 + 0.04);
}

// Leaving stops the throwing at the next check; coming back starts a new round at once.
TEST_F(StarWorld, LeavingStopsTheThrowsAndComingBackStartsThemAgain) {
    Fly();
    const Vec3 inside = HeliPos();
    shootStar* c = PlaceCloud(Vec3(0, 6, 0));
    Frames(1);
    Watch(c);
    ASSERT_TRUE(RunUntil([&] { return throws.size() == 1; }, 0.5));
    Teleport(inside + Vec3(20, 0, 0));
    Seconds(0.2);
    EXPECT_FALSE(c->isStay);
    EXPECT_TRUE(c->isIn);
    Seconds(6);
    EXPECT_EQ(throws.size(), 1u) << "the old round ended outside";
    Teleport(inside);
    const double back = Now();
    ASSERT_TRUE(RunUntil([&] { return throws.size() == 2; }, 1));
    EXPECT_LE(throws[1] - back, 0.3);
    EXPECT_TRUE(c->isStay);
    EXPECT_FALSE(c->isIn);
}

} // namespace
