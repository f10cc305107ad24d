/*
 * Runs three trigger-driven clouds that answer the object tagged Player. The face cloud alternates
 * two routines, hideSequence and showSequence, which start each other until the player has left.
 * The small cloud turns in Update, while a watch loop starts a new blow whenever the last has
 * finished its rest. The third plays one reaction at a time. In each, a flag that Start raises is
 * lowered when a reaction begins and raised again when it is over, which keeps two from
 * overlapping.
 */
#include "game/props/clouds/cloudFace.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"
#include "game/props/clouds/cloudTools.hpp"

#include <algorithm>
#include <cmath>

// cloudSpriteScript ------------------------------------------------------------------------------

void cloudSpriteScript::Reflect(sky::FieldList<cloudSpriteScript>& f) {
    f.Field("cloudSprite", &cloudSpriteScript::cloudSprite)
        .Field("leftRightLimit", &cloudSpriteScript::leftRightLimit)
        .Field("sr", &cloudSpriteScript::sr)
        .Field("mSkele", &cloudSpriteScript::mSkele)
        .Field("startPos", &cloudSpriteScript::startPos)
        .Field("isIn", &cloudSpriteScript::isIn)
        .Field("isStay", &cloudSpriteScript::isStay);
}

void cloudSpriteScript::Start() {
    if (!cloudSprite) {
        sky::Log::Error("cloudSpriteScript on \"" + Go().Path() + "\" has no face (cloudSprite): it stays still");
        SetEnabled(false);
        return;
    }
    sr = cloudSprite->GetComponent<sky::Renderer>();
    mSkele = cloudSprite->GetComponent<sky::SkeletonAnimation>();
    startPos = cloudSprite->GetTransform().Position();
    isIn = true;
}

void cloudSpriteScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!Enabled() || !clouds::Tagged(other, "Player") || !isIn || isStay) return;
    isIn = false;
    // isIn stays false for as long as the chain of routines runs, so a second chain cannot start
    // beside it; isStay is what lets the chain go on.
    isStay = true;
    StartRoutine(hideSequence(0));
}

void cloudSpriteScript::OnTriggerExit2D(sky::Collider2D* other) {
    if (clouds::Tagged(other, "Player")) isStay = false;
}

// Plays the hiding animation, moves the face while it is hidden and hands over to showSequence,
// which comes back here with a random gap. With a gap of 5 s one round takes 5 + 1 + 0.5, about
// 6.5 s plus a physics step. Leaving the cloud does not cut a round short: the chain ends at the
// isStay check.
sky::Routine cloudSpriteScript::hideSequence(float wait) {
    co_await sky::WaitSeconds{wait};
    sky::SkeletonAnimation* sk = mSkele.Get();
    if (sk && sk->CurrentAnimationName(0) == "daiji") sk->SetAnimation(0, "shuohui", false);
    co_await sky::WaitSeconds{kSayHello};
    // Raising isIn again lets the next entry start a fresh chain.
    if (!isStay) {
        isIn = true;
        co_return;
    }
    sky::GameObject* face = cloudSprite.Get();
    helicopterMove* heli = clouds::LevelHelicopter();
    if (!face) co_return;
    // Without a helicopter the face falls back to its starting x. The std::clamp below needs
    // leftRightLimit.x to be no greater than leftRightLimit.y.
    const float heliX = heli ? heli->GetTransform().Position().x : startPos.x;
    // A face near the level's ends must stay on the part of the cloud the player can see.
    const float x = std::clamp(heliX + sky::Random::Range(-1.0f, 1.0f), leftRightLimit.x, leftRightLimit.y);
    face->GetTransform().SetPosition(sky::Vec3(x, startPos.y, startPos.z));
    sky::Vec3 e = face->GetTransform().LocalEulerAngles();
    e.z = sky::Random::Range(0, 2) == 0 ? 180.0f : 0.0f;
    face->GetTransform().SetLocalEulerAngles(e);
    if ((sk = mSkele.Get())) sk->SetSkin(std::to_string(sky::Random::Range(1, kSkins + 1)));
    co_await sky::WaitSeconds{kHidden};
    StartRoutine(showSequence());
}

sky::Routine cloudSpriteScript::showSequence() {
    co_await sky::WaitFixedStep{};
    if (sky::SkeletonAnimation* sk = mSkele.Get()) {
        sk->SetAnimation(0, "maochu", false);
        // Queued behind the pop-up; hideSequence plays its hiding animation only when it finds
        // this loop running.
        sk->AddAnimation(0, "daiji", true);
    }
    StartRoutine(hideSequence(sky::Random::Range(kMinGap, kMaxGap)));
}

// smallCloudBlow ---------------------------------------------------------------------------------

void smallCloudBlow::Reflect(sky::FieldList<smallCloudBlow>& f) {
    f.Field("smallCloud", &smallCloudBlow::smallCloud)
        .Field("aForce", &smallCloudBlow::aForce)
        .Field("smallCloudAnimation", &smallCloudBlow::smallCloudAnimation)
        .Field("isIN", &smallCloudBlow::isIN)
        .Field("helicopterCom", &smallCloudBlow::helicopterCom)
        .Field("canBlow", &smallCloudBlow::canBlow);
}

void smallCloudBlow::Start() {
    if (!smallCloud) sky::Log::Warning("smallCloudBlow on \"" + Go().Path() + "\" has no small cloud set: it turns itself");
    smallCloudAnimation = cloud()->GetComponent<sky::SkeletonAnimation>();
    canBlow = true;
}

void smallCloudBlow::Update() {
    helicopterMove* heli = helicopterCom.Get();
    if (!heli) return;
    sky::Transform& c = cloud()->GetTransform();
    const sky::Vec3 cp = c.Position(), hp = heli->GetTransform().Position();
    if (std::hypot(cp.x - hp.x, cp.y - hp.y) > kLookRange) return;
    sky::Vec3 e = c.LocalEulerAngles();
    // remainder folds the angle into -180 to 180, so 350 counts as -10 (not turned) and 180 as
    // turned. Comparing with the current side means the rotation is written only when it has to
    // change.
    const bool turned = std::fabs(std::remainder(e.y, 360.0f)) > 90;
    if (cp.x > hp.x && !turned) {
        e.y = 180;
        c.SetLocalEulerAngles(e);
    } else if (cp.x <= hp.x && turned) {
        e.y = 0;
        c.SetLocalEulerAngles(e);
    }
}

void smallCloudBlow::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!clouds::Tagged(other, "Player")) return;
    if (!helicopterCom) helicopterCom = clouds::LevelHelicopter();
    isIN = true;
    if (auto* sk = smallCloudAnimation.Get()) sk->SetAnimation(0, "animation5", true);
    // A quick exit and re-entry can find the old loop still waiting for its step; it then sees
    // isIN true and carries on, so no second one is needed.
    if (!watch_.Running()) watch_ = StartRoutine(blowWatch());
}

void smallCloudBlow::OnTriggerExit2D(sky::Collider2D* other) {
    if (!clouds::Tagged(other, "Player") || !helicopterCom) return;
    isIN = false;
    // Undoes the isFloat = false that blow sets when no finger is down.
    helicopterCom->isFloat = true;
    if (auto* sk = smallCloudAnimation.Get()) sk->SetAnimation(0, "animation2", true);
}

sky::Routine smallCloudBlow::blowWatch() {
    while (isIN) {
        if (canBlow) StartRoutine(blow());
        co_await sky::WaitFixedStep{};
    }
}

sky::Routine smallCloudBlow::blow() {
    MgrAudio* audio = App::MgrAudio();
    if (audio) audio->Play("cloud_breth", false, 1, 1);
    canBlow = false;
    co_await sky::WaitSeconds{kBreath};
    if ((audio = App::MgrAudio())) audio->Play("blow", false, 1, 1);
    helicopterMove* heli = helicopterCom.Get();
    // Checked after the breath, because the helicopter may have left or changed state in those 0.8
    // s.
    if (heli && heli->state == helicopterState::fly && isIN) {
        const float hx = heli->GetTransform().Position().x;
        // Pushes away from the cloud. With the cloud at x 10, the helicopter at 6 and aForce 8, s
        // is -1: with a finger down the velocity changes by -8, without one by -4 and the target x
        // becomes 2.
        const float s = cloud()->GetTransform().Position().x > hx ? -1.0f : 1.0f;
        ILevel* level = ILevel::Current();
        FingerHelper* finger = level ? level->GetFingerHelper().Get() : nullptr;
        if (finger && finger->getFinger()) {
            heli->currVel.x += s * aForce;
        } else {
            // Without a finger the helicopter would float back to its point: move the point too.
            heli->isFloat = false;
            heli->currVel.x += s * aForce * 0.5f;
            heli->targetPosition.x = hx + s * aForce * 0.5f;
        }
    }
    co_await sky::WaitSeconds{kRest};
    canBlow = true;
}

// UFOControl -------------------------------------------------------------------------------------

void UFOControl::Reflect(sky::FieldList<UFOControl>& f) {
    f.Field("skeleton", &UFOControl::skeleton)
        .Field("AnimationName", &UFOControl::AnimationName)
        .Field("waitTime", &UFOControl::waitTime)
        .Field("canIn", &UFOControl::canIn)
        .Field("audioList", &UFOControl::audioList);
}

void UFOControl::Start() {
    if (!skeleton) skeleton = GetComponent<sky::SkeletonAnimation>();
    // react indexes both lists with 0 or 1, so shorter ones must not get as far as raising canIn.
    if (AnimationName.size() < 2 || waitTime.size() < 2) {
        sky::Log::Error("UFOControl on \"" + Go().Path() + "\" needs two reactions (AnimationName, waitTime): it does not react");
        return;
    }
    canIn = true;
}

void UFOControl::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!canIn || !clouds::Tagged(other, "Player")) return;
    canIn = false;
    StartRoutine(react(sky::Random::Range(0, 2)));
}

sky::Routine UFOControl::react(int k) {
    if (sky::SkeletonAnimation* sk = skeleton.Get()) {
        sk->timeScale = 1;
        sk->SetAnimation(0, AnimationName[k], false);
    }
    if (MgrAudio* audio = App::MgrAudio()) audio->RandomPlay(audioList, false);
    co_await sky::WaitSeconds{waitTime[k]};
    if (sky::SkeletonAnimation* sk = skeleton.Get()) {
        // Back to the idle loop at 0.3 of normal speed; a reaction plays at full speed.
        sk->timeScale = 0.3f;
        sk->SetAnimation(0, "animation", true);
    }
    canIn = true;
}
