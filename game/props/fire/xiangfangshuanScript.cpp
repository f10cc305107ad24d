/*
 * Lifts the helicopter while it is inside a hydrant's jet, and runs the jet's animation and sound.
 * Entering starts the eruption and the fade-in, staying applies the lift, and the watched object
 * leaving the screen starts the calm-down. The two fades share `isSee` and the same audio source,
 * and each one ends when it finds the flag turned against it.
 */
#include "game/props/fire/xiangfangshuanScript.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"
#include "game/props/fire/fireTools.hpp"
#include "game/props/generic/VisibleEvent.hpp"

void xiangfangshuanScript::Reflect(sky::FieldList<xiangfangshuanScript>& f) {
    f.Field("VRVisit", &xiangfangshuanScript::VRVisit)
        .Field("helicopterCom", &xiangfangshuanScript::helicopterCom)
        .Field("m_Skele", &xiangfangshuanScript::m_Skele)
        .Field("isSee", &xiangfangshuanScript::isSee);
}

void xiangfangshuanScript::Start() {
    // The loop is started once, at volume 0; after that the fades only change its volume.
    if (auto* audio = App::MgrAudio()) myAs = audio->Play("fireplug_loop", true, 0, 1);
    if (!m_Skele) m_Skele = GetComponent<sky::SkeletonAnimation>();
    if (!VRVisit) {
        sky::Log::Warning("xiangfangshuanScript on \"" + Go().Path() + "\" has no watched object (VRVisit): its jet never calms down");
        return;
    }
    if (VisibleEvent* relay = VisibleEvent::Get(VRVisit.Get())) {
        relay_ = relay;
        // The callback holds a Ref instead of `this`, so a late event finds null rather than a
        // destroyed hydrant.
        sky::Ref<xiangfangshuanScript> self(this);
        relayId_ = relay->Event_BecameInvisible.Add([self] {
            xiangfangshuanScript* s = self.Get();
            if (!s) return;
            s->isSee = false;
            if (s->IsActiveAndEnabled()) s->StartRoutine(s->calmDown());
        });
    }
}

void xiangfangshuanScript::OnDisable() {
    if (auto* a = myAs.Get()) a->SetVolume(0);
}

void xiangfangshuanScript::OnDestroy() {
    // The relay lives on another object and may be destroyed first, in which case the Ref gives
    // null and there is nothing to remove.
    if (auto* relay = dynamic_cast<VisibleEvent*>(relay_.Get())) relay->Event_BecameInvisible.Remove(relayId_);
}

void xiangfangshuanScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!fire::IsPlayer(other)) return;
    if (!helicopterCom) helicopterCom = fire::HelicopterOf(other->GetGameObject());
    if (auto* audio = App::MgrAudio()) audio->Play("tach_shoot", false, 1, 1);
    sky::SkeletonAnimation* sk = m_Skele.Get();
    // Only an idle jet ("daiji") erupts, so flying in again while it is running plays the sound
    // but doesn't restart the animation.
    if (sk && sk->CurrentAnimationName(0) == "daiji") StartRoutine(eruption());
}

sky::Routine xiangfangshuanScript::eruption() {
    StartRoutine(fadeIn());
    if (auto* sk = m_Skele.Get()) sk->SetAnimation(0, "Erupt", false);
    co_await sky::WaitSeconds{kEruptStart};
    if (auto* sk = m_Skele.Get()) sk->SetAnimation(0, "Erupt2", true);
}

sky::Routine xiangfangshuanScript::fadeIn() {
    // Setting the flag also stops a calm-down still in progress: at its next step it sets the
    // volume to 0 and ends, and this fade climbs from there.
    isSee = true;
    while (true) {
        co_await sky::WaitFixedStep{};
        sky::AudioSource* a = myAs.Get();
        if (!a) co_return;
        if (!isSee) {
            a->SetVolume(0);
            co_return;
        }
        // Each step covers a share of what is left: with a delta of 0.02 s the share is 0.04, so
        // the volume goes 0, 0.04, 0.0784. It would only creep towards 1, hence the snap once it
        // is above 0.9.
        a->SetVolume(fire::Lerp(a->Volume(), 1, kFade * sky::Time::DeltaTime()));
        if (1 - a->Volume() < kFadeSnap) {
            a->SetVolume(1);
            co_return;
        }
    }
}

sky::Routine xiangfangshuanScript::calmDown() {
    if (auto* sk = m_Skele.Get()) sk->SetAnimation(0, "daiji", true);
    while (true) {
        co_await sky::WaitFixedStep{};
        sky::AudioSource* a = myAs.Get();
        if (!a) co_return;
        if (isSee) {
            a->SetVolume(0);
            co_return;
        }
        a->SetVolume(fire::Lerp(a->Volume(), 0, kFade * sky::Time::DeltaTime()));
        if (a->Volume() < kFadeSnap) {
            a->SetVolume(0);
            co_return;
        }
    }
}

void xiangfangshuanScript::OnTriggerStay2D(sky::Collider2D* other) {
    if (!fire::IsPlayer(other)) return;
    helicopterMove* heli = helicopterCom.Get();
    if (!heli) return;
    sky::Ref<FingerHelper> finger = fire::FingerOf(heli);
    heli->notFloat = true;
    heli->canOperation = false;
    if (auto* f = finger.Get()) f->FingerSwitch = false;
    // The check comes before the kick, so a speed of exactly 10 still rises to 15, while anything
    // above 10 is left alone.
    if (heli->currVel.y <= kLiftCeiling) heli->currVel.y += kLift;

    // Each lifting step hands the control back on its own, so the last one decides when.
    sky::Ref<helicopterMove> h(heli);
    if (auto* tool = App::MgrTool())
        tool->YieldMethod(kHandBack, [h, finger] {
            helicopterMove* m = h.Get();
            if (!m) return;
            m->notFloat = false;
            m->canOperation = true;
            if (auto* f = finger.Get()) f->FingerSwitch = true;
            // Aims the helicopter at where the jet has carried it, so it doesn't head back to the
            // target it had before the lift.
            m->targetPosition = m->GetTransform().Position();
        });
    // Without an active finger the target follows the helicopter during the lift as well.
    if (!finger || !finger->getFinger()) heli->targetPosition = heli->GetTransform().Position();
}
