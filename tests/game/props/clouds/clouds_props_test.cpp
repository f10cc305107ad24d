// The cloud props in a small level with the real ladder1 helicopter: the drifting clouds' depth,
// re-entry at the far edge of the camera's band and their 3 s away; the cloud face that pops out
// under the helicopter inside the level's limits; the rain cloud that splits and stops raining;
// the sad cloud that turns the cannon on in view and is cheered by a shot; the small cloud's blow
// by state and finger; the UFO's reactions; and the clouds that lack their parts.
#include "../../support/LevelWorld.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/audio/objects/audioControl.hpp"
#include "game/props/clouds/cloudDrift.hpp"
#include "game/props/clouds/cloudFace.hpp"
#include "game/props/clouds/rainClouds.hpp"
#include "game/props/clouds/register_clouds.hpp"

#include <cmath>
#include <iostream>
#include <memory>
#include <set>

namespace {
using sky::Json;
using sky::Vec3;

const std::string kProbe = "clouds test probe";
int ProbePlays() {
    int n = 0;
    for (auto& l : sky::Log::Last(400))
        if (l.level == sky::LogLevel::Warning && l.text == "There is no this audio clip : " + kProbe) ++n;
    return n;
}

class CloudWorld : public gametest::LevelWorld {
protected:
    CloudWorld() {
        RegisterCloudsPropsComponents();
        engine.Input().SetScreenSize({640, 360});
        engine.AddSystem(std::make_unique<sky::RenderSystem>(gametest::HeadlessSurface()));
    }
    ~CloudWorld() override {
        if (HasFailure())
            for (auto& l : sky::Log::Last(20)) std::cerr << "  log: " << sky::Log::LevelName(l.level) << " " << l.text << "\n";
    }
    void Fly(Json extra = Json::array()) {
        gametest::LevelPlan plan;
        plan.helicopter = "helicopter-ladder1";
        plan.extraObjects = std::move(extra);
        plan.extraObjects.push_back(ArrowCanvas());
        ASSERT_TRUE(LoadLevel(plan));
        TakeOff();
        Hold();
    }
    void Hold() {
        heli->targetPosition = HeliPos();
        heli->currVel = Vec3(0);
    }
    sky::GameObject* Place(const std::string& templ, const Vec3& at) {
        sky::GameObject* go = engine.Instantiate(templ, at, sky::Quat(1, 0, 0, 0));
        EXPECT_NE(go, nullptr) << templ;
        return go;
    }
    static std::string Anim(sky::SkeletonAnimation* sk) { return sk ? sk->CurrentAnimationName(0) : "(none)"; }
    Vec3 CamPos() { return sky::Camera::Main()->GetTransform().Position(); }
};

// --- Drifting clouds -----------------------------------------------------------------------------

TEST_F(CloudWorld, DecorationCloudTakesADepthBetweenOneAndThreeKeepingItsPlace) {
    Fly();
    std::set<int> tenths;
    for (int i = 0; i < 20; ++i) {
        sky::GameObject* c = Place("clouds/drift2", Vec3(3 + i, 7, 0));
        Frames(1);
        Vec3 p = c->GetTransform().Position();
        EXPECT_FLOAT_EQ(p.x, 3 + i);
        EXPECT_FLOAT_EQ(p.y, 7);
        EXPECT_GE(p.z, 1);
        EXPECT_LE(p.z, 3);
        tenths.insert(static_cast<int>(p.z * 10));
    }
    EXPECT_GT(tenths.size(), 5u) << "the depth is random";
}

// A cloud left behind on the left of the band comes back at the right edge at its own height over
// the camera; when it hides it stays put, unseen, for 3 s and then shows at the right edge again.
TEST_F(CloudWorld, DriftingCloudBehindTheCameraReentersAtTheRightAndHidesThere) {
    Fly();
    sky::GameObject* go = Place("clouds/drift", HeliPos() + Vec3(0, 5, 0));
    auto* c = go->GetComponent<CloudSmartMove>();
    auto* sprite = go->GetComponent<sky::SpriteRenderer>();
    Frames(1);
    ASSERT_NE(c->m_Camera.Get(), nullptr);
    // Widened from the 4:3 it was authored for to the 16:9 screen.
    EXPECT_NEAR(c->MoveWidth, 80 / 1.3333334f * (640.0f / 360.0f), 1e-3f);
    EXPECT_GE(c->m_Y, -6);
    EXPECT_LE(c->m_Y, 11);
    const Vec3 before = go->GetTransform().Position();
    Seconds(1);
    const float moved = go->GetTransform().Position().x - before.x;
    EXPECT_GE(moved, 0.1f * 0.98f - 1e-4f);
    EXPECT_LE(moved, 0.5f * 1.02f + 1e-4f);

    // From here it drifts left (its own right turned round), as a cloud does that a camera flying
    // right leaves behind: back at the right edge it stays in the band.
    go->GetTransform().SetLocalEulerAngles(Vec3(0, 180, 0));
    auto onePhysicsStep = [&] {
        const auto steps = sky::Time::FixedStepCount();
        while (sky::Time::FixedStepCount() == steps) Frames(1);
    };
    bool hid = false;
    for (int tries = 0; tries < 60 && !hid; ++tries) {
        SCOPED_TRACE(tries);
        go->GetTransform().SetPosition(Vec3(CamPos().x - c->MoveWidth / 2 - 0.5f, 0, 2));
        onePhysicsStep();
        const Vec3 cam = CamPos();
        const Vec3 p = go->GetTransform().Position();
        EXPECT_NEAR(p.x, cam.x + c->MoveWidth / 2, 1e-3f) << "at the right edge";
        EXPECT_NEAR(p.y, c->m_Y + cam.y, 1e-3f);
        EXPECT_FLOAT_EQ(p.z, 2);
        const float s = go->GetTransform().LocalScale().x;
        EXPECT_GE(s, 0.8f);
        EXPECT_LE(s, 1.2f);
        EXPECT_GE(c->m_Speed, c->MinSpeed);
        EXPECT_LE(c->m_Speed, c->MaxSpeed);
        if (!c->m_HideFlag) {
            EXPECT_TRUE(sprite->Enabled());
            continue;
        }
        hid = true;
        EXPECT_FALSE(sprite->Enabled());
        // It waits where it is; moving it away shows it really is put back at the edge.
        go->GetTransform().SetPosition(Vec3(cam.x, cam.y, 2));
        Seconds(2.9);
        EXPECT_TRUE(c->m_HideFlag);
        EXPECT_FALSE(sprite->Enabled());
        EXPECT_FLOAT_EQ(go->GetTransform().Position().x, cam.x) << "no drift while away";
        Seconds(0.2);
        EXPECT_FALSE(c->m_HideFlag);
        EXPECT_TRUE(sprite->Enabled());
        EXPECT_NEAR(go->GetTransform().Position().x, CamPos().x + c->MoveWidth / 2, 0.15f);
        EXPECT_LT(go->GetTransform().Position().x, CamPos().x + c->MoveWidth / 2);
        // The camera bobs with the floating helicopter in the 0.1 s since it came back.
        EXPECT_NEAR(go->GetTransform().Position().y, c->m_Y + CamPos().y, 0.2f);
    }
    EXPECT_TRUE(hid) << "about a third of the re-entries hide";
}

// --- Cloud face ----------------------------------------------------------------------------------

TEST_F(CloudWorld, CloudFacePopsOutUnderTheHelicopterInsideItsLimitsWhileItStays) {
    Fly();
    const Vec3 h = HeliPos();
    sky::GameObject* go = Place("clouds/facecloud", h + Vec3(0, 2, 0));
    auto* s = go->GetComponent<cloudSpriteScript>();
    // Limits just right of the helicopter: every pick of helicopter x +- 1 is outside them.
    s->leftRightLimit = sky::Vec2(h.x + 2, h.x + 2.5f);
    sky::SkeletonAnimation* face = s->cloudSprite->GetComponent<sky::SkeletonAnimation>();
    Frames(2);
    EXPECT_EQ(s->mSkele.Get(), face);
    EXPECT_FALSE(s->isIn) << "the helicopter is inside from the start";
    EXPECT_TRUE(s->isStay);
    const float startY = s->startPos.y;
    std::set<std::string> skins;
    int pops = 0, upsideDown = 0;
    std::string last = Anim(face);
    for (int f = 0; f < 60 * 40; ++f) {
        Frames(1);
        Hold();
        const std::string now = Anim(face);
        if (now == "maochu" && last != "maochu") {
            ++pops;
            const Vec3 p = s->cloudSprite->GetTransform().Position();
            EXPECT_GE(p.x, h.x + 2 - 1e-4f);
            EXPECT_LE(p.x, h.x + 2.5f + 1e-4f);
            EXPECT_FLOAT_EQ(p.y, startY);
            const float z = std::fabs(std::remainder(s->cloudSprite->GetTransform().LocalEulerAngles().z, 360.0f));
            EXPECT_TRUE(z < 0.1f || std::fabs(z - 180) < 0.1f) << z;
            if (z > 90) ++upsideDown;
            skins.insert(face->GetSkeleton()->CurrentSkin().name);
        }
        last = now;
    }
    // One pop 1.5 s in, then one every 5.5 to 7.5 s (goodbye 1 s, hidden 0.5 s, shown 4 to 6 s).
    EXPECT_GE(pops, 6);
    EXPECT_LE(pops, 8);
    EXPECT_GT(upsideDown, 0);
    EXPECT_LT(upsideDown, pops);
    for (const auto& k : skins) EXPECT_TRUE(k >= "1" && k <= "5" && k.size() == 1) << k;

    // Gone: the cycle ends after its goodbye and the face waits for the next visit.
    go->GetTransform().SetPosition(h + Vec3(0, 40, 0));
    ASSERT_TRUE(RunUntil([&] { return s->isIn; }, 7.5));
    EXPECT_FALSE(s->isStay);
    go->GetTransform().SetPosition(h + Vec3(0, 2, 0));
    ASSERT_TRUE(RunUntil([&] { return Anim(face) == "maochu"; }, 2)) << "a new visit starts a new cycle";
}

// --- Rain cloud ----------------------------------------------------------------------------------

TEST_F(CloudWorld, RainCloudSplitsFadesStopsRainingAndSilencesItsSound) {
    Fly(Json::array({{{"name", "RainSound"}, {"components", Json::array({{{"type", "audioControl"}, {"audioName", "rain_loop"}}})}}}));
    const Vec3 far = HeliPos() + Vec3(15, 0, 0);
    sky::GameObject* go = Place("clouds/raincloud", far);
    auto* r = go->GetComponent<rainCloudDisappear>();
    auto* control = engine.Find("RainSound")->GetComponent<audioControl>();
    r->controlAudio = control;
    Frames(2);
    for (auto& b : r->rcdList) EXPECT_FALSE(b->ActiveSelf()) << "the pieces wait for the split";
    ASSERT_NE(r->rainPS.Get(), nullptr);
    EXPECT_GT(r->rainPS->startLifetime.x, 0);
    sky::AudioSource* sound = App::MgrAudio()->GetAudio("rain_loop");
    ASSERT_NE(sound, nullptr);
    sound->SetVolume(1);
    const Vec3 left = r->rainLeft->GetTransform().Position(), right = r->rainRight->GetTransform().Position(),
               centre = r->rainCenter->GetTransform().Position();

    const Vec3 at = HeliPos();
    go->GetTransform().SetPosition(at);
    ASSERT_TRUE(RunUntil([&] { return r->Split(); }, 0.3));
    for (auto& b : r->rcdList) EXPECT_TRUE(b->ActiveSelf());
    EXPECT_FALSE(control->Go().ActiveSelf());
    EXPECT_EQ(r->rainPS->startLifetime, sky::Vec2(0, 0));
    EXPECT_FALSE(r->bigCloudCollider->Enabled());
    const Vec3 shift = at - far;
    Seconds(0.55);
    EXPECT_FLOAT_EQ(r->rainCenter->GetComponent<sky::SpriteRenderer>()->color.a, 0) << "the centre fades in half the time";
    EXPECT_GT(r->rainLeft->GetComponent<sky::SpriteRenderer>()->color.a, 0);
    Seconds(0.5);
    EXPECT_NEAR(glm::distance(r->rainLeft->GetTransform().Position(), left + shift + Vec3(-4, 0, 0)), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(r->rainRight->GetTransform().Position(), right + shift + Vec3(4, 0, 0)), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(r->rainCenter->GetTransform().Position(), centre + shift + Vec3(0, 1.5f, 0)), 0, 1e-3f);
    for (auto* part : {r->rainLeft.Get(), r->rainRight.Get()}) EXPECT_FLOAT_EQ(part->GetComponent<sky::SpriteRenderer>()->color.a, 0);
    // 1 -> below 0.1 at 4 % a step takes about 57 steps.
    Seconds(1.2);
    EXPECT_FLOAT_EQ(sound->Volume(), 0);

    // It stays split: flying through again changes nothing.
    go->GetTransform().SetPosition(far);
    Frames(3);
    go->GetTransform().SetPosition(HeliPos());
    Frames(3);
    EXPECT_FALSE(r->bigCloudCollider->Enabled());
}

TEST_F(CloudWorld, CloudsWithoutTheirPartsSayWhatIsMissingAndSwitchOff) {
    Fly(Json::array({
        {{"name", "NoFace"}, {"components", Json::array({{{"type", "cloudSpriteScript"}}})}},
        {{"name", "NoRain"},
         {"components", Json::array({{{"type", "rainCloudDisappear"}, {"rainLeft", {{"ref", "NoRain"}}}, {"rainCenter", {{"ref", "NoRain"}}},
                                      {"rainRight", {{"ref", "NoRain"}}}, {"particleSystemObject", {{"ref", "NoRain"}}}}})}},
        {{"name", "NoLeft"}, {"components", Json::array({{{"type", "rainCloudDisappear"}}})}},
    }));
    Frames(2);
    EXPECT_FALSE(engine.Find("NoFace")->GetComponent<cloudSpriteScript>()->Enabled());
    EXPECT_FALSE(engine.Find("NoRain")->GetComponent<rainCloudDisappear>()->Enabled());
    EXPECT_FALSE(engine.Find("NoLeft")->GetComponent<rainCloudDisappear>()->Enabled());
    struct Want {
        const char* who;
        const char* what;
    } wants[] = {{"cloudSpriteScript on \"NoFace\"", "cloudSprite"},
                 {"rainCloudDisappear on \"NoRain\"", "no particle emitter"},
                 {"rainCloudDisappear on \"NoLeft\"", "rainLeft rainCenter rainRight particleSystemObject"}};
    for (const Want& w : wants) {
        bool found = false;
        for (auto& l : sky::Log::Last(100))
            found = found || (l.level == sky::LogLevel::Error && l.text.find(w.who) != std::string::npos &&
                              l.text.find(w.what) != std::string::npos);
        EXPECT_TRUE(found) << w.who;
    }
}

// --- Sad cloud -----------------------------------------------------------------------------------

TEST_F(CloudWorld, SadCloudArmsTheCannonInViewAndAShotCheersIt) {
    // A shot parked far below until the test fires it.
    Fly(Json::array({{{"name", "Shot"}, {"tag", "Ammo"}, {"position", {0, -200, 0}},
                      {"components", Json::array({{{"type", "Rigidbody2D"}, {"gravityScale", 0}},
                                                  {{"type", "CircleCollider2D"}, {"radius", 0.2}}})}}}));
    const Vec3 h = HeliPos();
    sky::GameObject* go = Place("clouds/sadcloud", h + Vec3(60, 0, 0));
    auto* s = go->GetComponent<sadCloudShoot>();
    Frames(3);
    EXPECT_FALSE(heli->canShoot);
    EXPECT_FALSE(s->canIn);
    go->GetTransform().SetPosition(h + Vec3(4, 0, 0));
    Frames(3);
    EXPECT_TRUE(heli->canShoot) << "on screen";
    EXPECT_TRUE(s->canIn);
    heli->isNotRotation = true;
    heli->canOperation = false;
    go->GetTransform().SetPosition(h + Vec3(60, 0, 0));
    Frames(3);
    EXPECT_FALSE(heli->canShoot);
    EXPECT_FALSE(heli->isNotRotation);
    EXPECT_TRUE(heli->canOperation);
    EXPECT_FALSE(s->canIn);

    go->GetTransform().SetPosition(h + Vec3(6, 0, 0));
    Frames(2);
    ASSERT_NE(s->sadCloudPS.Get(), nullptr) << "its rain is on its first child";
    EXPECT_GT(s->sadCloudPS->startLifetime.x, 0);
    EXPECT_EQ(Anim(s->skeleton.Get()), "wuyunxiayudaiji");
    sky::GameObject* shot = engine.Find("Shot");
    auto* rb = shot->GetComponent<sky::Rigidbody2D>();
    rb->SetPosition({h.x + 2.5f, h.y});
    rb->SetVelocity({20, 0});
    ASSERT_TRUE(RunUntil([&] { return !s->PyCollision2D->Enabled(); }, 1)) << "the shot never reached it";
    const double t0 = Now();
    EXPECT_EQ(shot->Layer(), sadCloudShoot::kSpentShotLayer);
    EXPECT_EQ(s->sadCloudPS->startLifetime, sky::Vec2(0, 0));
    EXPECT_EQ(Anim(s->skeleton.Get()), "dazhongxiaoguo");
    EXPECT_FLOAT_EQ(s->skeleton->timeScale, 1);
    ASSERT_TRUE(RunUntil([&] { return Anim(s->skeleton.Get()) == "kaixin"; }, 1));
    EXPECT_NEAR(Now() - t0, 0.833, 0.03);
    ASSERT_TRUE(RunUntil([&] { return Anim(s->skeleton.Get()) == "wuyunxiayudaiji2"; }, 1));
    EXPECT_NEAR(Now() - t0, 1.666, 0.04);
    EXPECT_FLOAT_EQ(s->skeleton->timeScale, 0.5f);
}

// --- Small cloud ---------------------------------------------------------------------------------

// Each blow (0.8 s after the breath) by the helicopter's state, the finger, and the side it is on.
TEST_F(CloudWorld, SmallCloudBlowsOnlyInFlightFullWithAFingerHalfWithout) {
    struct Case {
        const char* what;
        float cloudDx; // cloud x minus helicopter x
        bool finger;
        helicopterState state;
        float wantVel;    // change of currVel.x at the blow
        float wantTarget; // targetPosition.x - helicopter x just after the blow (NAN: untouched)
    } cases[] = {
        {"right of it, no finger", 2, false, helicopterState::fly, -4, -4},
        {"left of it, no finger", -2, false, helicopterState::fly, +4, +4},
        {"right of it, finger down", 2, true, helicopterState::fly, -8, NAN},
        {"left of it, rescuing", -2, false, helicopterState::help, 0, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fly();
        if (c.finger) Press(HeliPos() + Vec3(0, 0.2f, 0));
        Frames(2);
        heli->state = c.state;
        // The cloud and the helicopter are held still: only the blow changes the speed.
        sky::GameObject* go = Place("clouds/smallcloud", HeliPos() + Vec3(c.cloudDx, 0, 0));
        auto* b = go->GetComponent<smallCloudBlow>();
        Frames(3);
        ASSERT_TRUE(b->isIN);
        EXPECT_EQ(b->helicopterCom.Get(), heli);
        EXPECT_EQ(Anim(b->smallCloudAnimation.Get()), "animation5");
        const float turned = std::fabs(std::remainder(b->smallCloud->GetTransform().LocalEulerAngles().y, 360.0f));
        EXPECT_NEAR(turned, c.cloudDx > 0 ? 180 : 0, 0.1f) << "it looks at the helicopter";
        EXPECT_FALSE(b->canBlow) << "the first breath starts at once";
        float jump = 0, targetAfter = NAN;
        bool seen = false;
        for (int f = 0; f < 60 && !seen; ++f) {
            heli->currVel = Vec3(0);
            heli->targetPosition = HeliPos();
            heli->state = c.state;
            Frames(1);
            if (std::fabs(heli->currVel.x) > 1 || std::fabs(heli->targetPosition.x - HeliPos().x) > 1) {
                seen = true;
                jump = heli->currVel.x;
                targetAfter = heli->targetPosition.x - HeliPos().x;
            }
        }
        if (c.wantVel == 0) {
            EXPECT_FALSE(seen) << "no push outside normal flight";
        } else {
            ASSERT_TRUE(seen);
            // The step after the blow has already begun to ease the push.
            EXPECT_NEAR(jump, c.wantVel, std::fabs(c.wantVel) * 0.35f);
            EXPECT_EQ(jump > 0, c.wantVel > 0);
            if (!std::isnan(c.wantTarget)) {
                EXPECT_NEAR(targetAfter, c.wantTarget, 0.5f);
                EXPECT_FALSE(heli->isFloat);
            }
        }
        // Out of it: it floats again and the cloud goes back to idling.
        go->GetTransform().SetPosition(HeliPos() + Vec3(0, 50, 0));
        Frames(3);
        EXPECT_FALSE(b->isIN);
        // Under a finger the helicopter's own steering owns isFloat.
        if (!c.finger) EXPECT_TRUE(heli->isFloat);
        EXPECT_EQ(Anim(b->smallCloudAnimation.Get()), "animation2");
        if (c.finger) Release();
    }
}

// --- UFO -----------------------------------------------------------------------------------------

TEST_F(CloudWorld, UfoReactsOnceAtATimeWithOneOfItsTwoMovesAndASound) {
    Fly();
    sky::GameObject* go = Place("clouds/ufo", HeliPos() + Vec3(0, 40, 0));
    auto* u = go->GetComponent<UFOControl>();
    u->audioList = {kProbe};
    Frames(2);
    ASSERT_TRUE(u->canIn);
    std::set<std::string> seen;
    for (int visit = 0; visit < 12; ++visit) {
        SCOPED_TRACE(visit);
        const int plays = ProbePlays();
        go->GetTransform().SetPosition(HeliPos());
        Frames(2);
        const double t0 = Now();
        ASSERT_FALSE(u->canIn);
        const std::string move = Anim(u->skeleton.Get());
        ASSERT_TRUE(move == "animation2" || move == "animation3") << move;
        seen.insert(move);
        EXPECT_EQ(ProbePlays() - plays, 1);
        EXPECT_FLOAT_EQ(u->skeleton->timeScale, 1);
        // Leaving and coming back mid-reaction starts nothing new.
        go->GetTransform().SetPosition(HeliPos() + Vec3(0, 40, 0));
        Frames(2);
        go->GetTransform().SetPosition(HeliPos());
        Frames(2);
        EXPECT_EQ(ProbePlays() - plays, 1);
        const double length = move == "animation2" ? 1.533 : 2.367;
        ASSERT_TRUE(RunUntil([&] { return u->canIn; }, 3));
        EXPECT_NEAR(Now() - t0, length, 0.06);
        EXPECT_EQ(Anim(u->skeleton.Get()), "animation");
        EXPECT_FLOAT_EQ(u->skeleton->timeScale, 0.3f);
        go->GetTransform().SetPosition(HeliPos() + Vec3(0, 40, 0));
        Frames(2);
    }
    EXPECT_EQ(seen.size(), 2u);
}

} // namespace
