/*
 * Handles two rain clouds. The first splits when the player touches it: hidden pieces appear,
 * drift apart and fade. The second is driven by visibility and shots: being seen lets the
 * helicopter shoot, a hit silences the cloud and runs mood, and going out of view resets the
 * helicopter's flags. Both end the rain by setting the emitter's start lifetime to zero, and both
 * switch their own collider off after reacting.
 */
#include "game/props/clouds/rainClouds.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/audio/objects/audioControl.hpp"
#include "game/core/App.hpp"
#include "game/player/helicopterMove.hpp"
#include "game/props/clouds/cloudTools.hpp"

#include <string>

// rainCloudDisappear -----------------------------------------------------------------------------

void rainCloudDisappear::Reflect(sky::FieldList<rainCloudDisappear>& f) {
    f.Field("rainPS", &rainCloudDisappear::rainPS)
        .Field("rainLeft", &rainCloudDisappear::rainLeft)
        .Field("rainCenter", &rainCloudDisappear::rainCenter)
        .Field("rainRight", &rainCloudDisappear::rainRight)
        .Field("particleSystemObject", &rainCloudDisappear::particleSystemObject)
        .Field("animaTime", &rainCloudDisappear::animaTime)
        .Field("disAppearTime", &rainCloudDisappear::disAppearTime)
        .Field("bigCloudCollider", &rainCloudDisappear::bigCloudCollider)
        .Field("controlAudio", &rainCloudDisappear::controlAudio)
        .Field("rcdList", &rainCloudDisappear::rcdList);
}

// Enabling the cloud again after the split must leave the pieces alone, or those still fading
// would vanish at once.
void rainCloudDisappear::OnEnable() {
    // The split pieces belong to the touch; until then only the whole cloud is seen.
    if (split_) return;
    for (auto& o : rcdList)
        if (o) o->SetActive(false);
}

void rainCloudDisappear::Start() {
    // Collects the missing parts before logging, so one message names them all; an incomplete
    // cloud disables itself and never sets ready_.
    std::string missing;
    if (!rainLeft) missing += " rainLeft";
    if (!rainCenter) missing += " rainCenter";
    if (!rainRight) missing += " rainRight";
    if (!particleSystemObject) missing += " particleSystemObject";
    else if (!particleSystemObject->GetComponent<sky::ParticleSystem>()) missing += " (particleSystemObject has no particle emitter)";
    if (!missing.empty()) {
        sky::Log::Error("rainCloudDisappear on \"" + Go().Path() + "\" lacks" + missing + ": it never splits");
        SetEnabled(false);
        return;
    }
    rainPS = particleSystemObject->GetComponent<sky::ParticleSystem>();
    bigCloudCollider = GetComponent<sky::Collider2D>();
    ready_ = true;
}

void rainCloudDisappear::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!ready_ || !Enabled() || split_ || !clouds::Tagged(other, "Player")) return;
    // Never lowered again, so the cloud splits once and OnEnable stops hiding the pieces.
    split_ = true;
    if (MgrAudio* audio = App::MgrAudio()) audio->Play("rainCloud", false, 1, 1);
    clouds::SilenceControlledSound(*this, controlAudio.Get());
    for (auto& o : rcdList)
        if (o) o->SetActive(true);
    // One row per piece: its object, its offset from where it stands and its fade time. The centre
    // fades in half the time of the sides: with disAppearTime 2 it is gone after 1 s while they
    // take 2.
    struct Part {
        sky::GameObject* go;
        sky::Vec3 by;
        float fade;
    } parts[] = {{rainLeft.Get(), {-kSideDrift, 0, 0}, disAppearTime},
                 {rainRight.Get(), {kSideDrift, 0, 0}, disAppearTime},
                 {rainCenter.Get(), {0, kCentreRise, 0}, disAppearTime * 0.5f}};
    for (const Part& p : parts) {
        if (!p.go) continue;
        sky::Tween::Move(p.go, p.go->GetTransform().Position() + p.by, animaTime).SetEase(sky::Ease::InOutQuad);
        sky::Tween::Color(p.go, sky::Color{1, 1, 1, 0}, p.fade);
    }
    // Drops already falling finish their fall; no new ones are seen.
    if (sky::ParticleSystem* ps = rainPS.Get()) ps->startLifetime = {0, 0};
    if (sky::Collider2D* c = bigCloudCollider.Get()) c->SetEnabled(false);
}

// sadCloudShoot ----------------------------------------------------------------------------------

void sadCloudShoot::Reflect(sky::FieldList<sadCloudShoot>& f) {
    f.Field("controlAudio", &sadCloudShoot::controlAudio)
        .Field("skeleton", &sadCloudShoot::skeleton)
        .Field("helicopterCom", &sadCloudShoot::helicopterCom)
        .Field("PyCollision2D", &sadCloudShoot::PyCollision2D)
        .Field("sadCloudPS", &sadCloudShoot::sadCloudPS)
        .Field("state", &sadCloudShoot::state)
        .Field("canIn", &sadCloudShoot::canIn);
}

void sadCloudShoot::Start() {
    skeleton = GetComponent<sky::SkeletonAnimation>();
    PyCollision2D = GetComponent<sky::PolygonCollider2D>();
    // The rain emitter has to sit on the first child; otherwise sadCloudPS is not filled here and
    // a hit may leave the rain running.
    if (sky::GameObject* first = Go().Child(0)) sadCloudPS = first->GetComponent<sky::ParticleSystem>();
    if (!PyCollision2D) sky::Log::Warning("sadCloudShoot on \"" + Go().Path() + "\" has no polygon collider: shots cannot reach it");
    state = 0;
}

void sadCloudShoot::OnBecameVisible() {
    // Looked up on sight rather than in Start, since the helicopter may not exist that early;
    // without one, canIn is not raised either.
    if (!helicopterCom) helicopterCom = clouds::LevelHelicopter();
    helicopterMove* heli = helicopterCom.Get();
    if (!heli) return;
    heli->canShoot = true;
    canIn = true;
}

void sadCloudShoot::OnBecameInvisible() {
    // Resets all three flags whether or not the cloud was hit, so the helicopter carries none of
    // them on past this cloud.
    if (helicopterMove* heli = helicopterCom.Get()) {
        heli->canShoot = false;
        heli->isNotRotation = false;
        heli->canOperation = true;
    }
    canIn = false;
}

void sadCloudShoot::OnCollisionEnter2D(const sky::Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Ammo")) return;
    if (!helicopterCom) helicopterCom = clouds::LevelHelicopter();
    if (MgrAudio* audio = App::MgrAudio()) audio->Play("hit", false, 1, 1);
    clouds::SilenceControlledSound(*this, controlAudio.Get());
    // The shot has done its work: out of every collision, and pushed back against its flight.
    collision.gameObject->SetLayer(kSpentShotLayer);
    // An impulse changes velocity by its size divided by the mass: at mass 1 the shot stops, at
    // mass 0.5 one moving at 6 leaves at -6.
    if (sky::Rigidbody2D* rb = collision.rigidbody) rb->AddForce(-rb->Velocity(), sky::ForceMode2D::Impulse);
    StartRoutine(mood());
    // With the collider off, later shots no longer collide with the cloud and start mood again.
    if (sky::PolygonCollider2D* c = PyCollision2D.Get()) c->SetEnabled(false);
    if (sky::ParticleSystem* ps = sadCloudPS.Get()) ps->startLifetime = {0, 0};
}

// Plays the hit animation, after one kMoodStep the cry sound with the second animation, and after
// another the closing loop at half speed. The skeleton is fetched again after each wait because it
// may be gone by then.
sky::Routine sadCloudShoot::mood() {
    if (sky::SkeletonAnimation* sk = skeleton.Get()) {
        sk->timeScale = 1;
        sk->SetAnimation(0, "dazhongxiaoguo", false);
    }
    co_await sky::WaitSeconds{kMoodStep};
    if (MgrAudio* audio = App::MgrAudio()) audio->Play("cloud_cry", false, 1, 1);
    if (sky::SkeletonAnimation* sk = skeleton.Get()) sk->SetAnimation(0, "kaixin", false);
    co_await sky::WaitSeconds{kMoodStep};
    if (sky::SkeletonAnimation* sk = skeleton.Get()) {
        sk->timeScale = 0.5f;
        sk->SetAnimation(0, "wuyunxiayudaiji2", true);
    }
}
