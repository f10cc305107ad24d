/*
 * Drives a jet that sprays after a delay, throws the helicopter upwards and later becomes ready
 * again. Entry starts spray(), which plays the animation, takes control away and schedules its
 * return. The animation on track 0 doubles as state: an empty track lets an entry through, and
 * rearm() clears it. isStay tells spray() whether the helicopter is still there to be thrown.
 */
#include "game/props/fire/injectionScript.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"
#include "game/props/fire/fireTools.hpp"

void injectionScript::Reflect(sky::FieldList<injectionScript>& f) {
    f.Field("mSkele", &injectionScript::mSkele)
        .Field("isIn", &injectionScript::isIn)
        .Field("isStay", &injectionScript::isStay)
        .Field("penList", &injectionScript::penList);
}

void injectionScript::Start() {
    if (!mSkele) mSkele = GetComponent<sky::SkeletonAnimation>();
    // An animation left on track 0 would make OnTriggerEnter2D turn the helicopter away.
    if (auto* sk = mSkele.Get()) sk->ClearTracks();
    isIn = true;
}

void injectionScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!fire::IsPlayer(other) || !isIn) return;
    sky::SkeletonAnimation* sk = mSkele.Get();
    if (sk && !sk->CurrentAnimationName(0).empty()) return;
    if (!heli_) heli_ = fire::HelicopterOf(other->GetGameObject());
    if (!heli_) heli_ = fire::LevelHelicopter();
    isStay = true;
    StartRoutine(spray());
}

sky::Routine injectionScript::spray() {
    co_await sky::WaitSeconds{kDelay};
    co_await sky::WaitFixedStep{};
    if (auto* audio = App::MgrAudio()) audio->RandomPlay(penList, false);
    isIn = false;
    if (auto* sk = mSkele.Get()) sk->SetAnimation(0, "animation", false);
    // Gone before the spray came: its leaving found no spray to wait out, so the jet would stay
    // spent for ever. It gets ready again as if the helicopter had left now.
    if (!isStay) StartRoutine(rearm());
    helicopterMove* heli = heli_.Get();
    if (!heli) co_return;
    sky::Ref<FingerHelper> finger = fire::FingerOf(heli);
    if (isStay) {
        heli->notFloat = true;
        heli->canOperation = false;
        if (auto* f = finger.Get()) f->FingerSwitch = false;
        heli->jingyabiaoqing();
        // A helicopter already rising faster than the ceiling gets no further push, so throws
        // cannot pile up without limit.
        if (heli->currVel.y <= kThrowCeiling) heli->currVel.y += kThrow;
    }
    // On the manager's clock, so the control comes back even if the jet is switched off meanwhile.
    sky::Ref<helicopterMove> h(heli);
    if (auto* tool = App::MgrTool())
        tool->YieldMethod(kHandBack, [h, finger] {
            if (auto* audio = App::MgrAudio()) audio->Play("surprised", false, 1, 1);
            helicopterMove* m = h.Get();
            // The helicopter may be gone by now; the sound has played, but there is no control to
            // return.
            if (!m) return;
            m->notFloat = false;
            m->canOperation = true;
            if (auto* f = finger.Get()) f->FingerSwitch = true;
            // Makes the present position the target, so the returned control does not pull the
            // helicopter back to where it was heading before the throw.
            m->targetPosition = m->GetTransform().Position();
        });
}

void injectionScript::OnTriggerExit2D(sky::Collider2D* other) {
    if (!fire::IsPlayer(other)) return;
    isStay = false;
    sky::SkeletonAnimation* sk = mSkele.Get();
    // With the spray already playing, leaving starts the wait. Before that, the track does not
    // hold it yet, and spray() starts rearm() itself on finding isStay false.
    if (sk && sk->CurrentAnimationName(0) == "animation") StartRoutine(rearm());
}

sky::Routine injectionScript::rearm() {
    co_await sky::WaitSeconds{kReady};
    isIn = true;
    // Emptying the track together with setting isIn matters: entry tests both.
    if (auto* sk = mSkele.Get()) sk->ClearTracks();
}
