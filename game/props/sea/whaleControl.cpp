/*
 * Lifts the helicopter while it is inside the trigger and plays a spout beside it.
 * OnTriggerEnter2D finds the helicopter and starts spout(); OnTriggerStay2D does the lifting and
 * relies on the helicopterCom stored there. The two then run independently: the spout ends by
 * visibility, the lift by leaving the trigger.
 */
#include "game/props/sea/whaleControl.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/draw.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/props/sea/seaTools.hpp"

void whaleControl::Reflect(sky::FieldList<whaleControl>& f) {
    f.Field("mr", &whaleControl::mr).Field("helicopterCom", &whaleControl::helicopterCom).Field("m_Skele", &whaleControl::m_Skele);
}

void whaleControl::Start() {
    if (!m_Skele) m_Skele = GetComponent<sky::SkeletonAnimation>();
    if (!mr) mr = GetComponent<sky::Renderer>();
}

void whaleControl::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!other || other->GetGameObject()->Tag() != "Player") return;
    if (!helicopterCom) helicopterCom = sea::HelicopterOf(other->GetGameObject());
    if (auto* audio = App::MgrAudio()) audio->Play("tach_shoot", false, 1, 1);
    sky::SkeletonAnimation* sk = m_Skele.Get();
    // The animation name serves as the idle flag: spout() leaves "daiji" and sets it again at its
    // end, so flying in again during a spout does not start another.
    if (sk && sk->CurrentAnimationName(0) == "daiji") StartRoutine(spout());
}

sky::Routine whaleControl::spout() {
    co_await sky::WaitSeconds{0.02f};
    if (auto* audio = App::MgrAudio()) audio->Play("whale shoot", true, 1, 1);
    if (auto* sk = m_Skele.Get()) {
        sk->timeScale = 0.8f;
        sk->SetAnimation(0, "animation3", false);
    }
    co_await sky::WaitSeconds{0.334f};
    if (auto* sk = m_Skele.Get()) {
        sk->timeScale = 0.8f;
        sk->SetAnimation(0, "animation2", true);
    }
    // Spouting on while anyone can see it.
    while (true) {
        co_await sky::WaitFixedStep{};
        sky::Renderer* r = mr.Get();
        // A missing renderer also ends the loop, so the sound is stopped in that case too.
        if (!r || !r->isVisible()) break;
    }
    if (auto* sk = m_Skele.Get()) sk->SetAnimation(0, "daiji", true);
    if (auto* audio = App::MgrAudio()) audio->Stop("whale shoot");
}

void whaleControl::OnTriggerStay2D(sky::Collider2D* other) {
    if (!other || other->GetGameObject()->Tag() != "Player") return;
    helicopterMove* heli = helicopterCom.Get();
    if (!heli) return;
    sky::Ref<FingerHelper> finger = heli->fingerHelper;
    if (!finger)
        if (ILevel* level = ILevel::Current()) finger = level->GetFingerHelper();

    heli->notFloat = true;
    heli->canOperation = false;
    if (auto* f = finger.Get()) f->FingerSwitch = false;
    // The test comes before the kick, so the speed can pass the ceiling: from 0 it goes 5, 10, 15
    // and then gets no more.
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
            // The target is moved to where the helicopter is now, so that one from before the lift
            // is not left over.
            m->targetPosition = m->GetTransform().Position();
        });
    if (!finger || !finger->getFinger()) heli->targetPosition = heli->GetTransform().Position();
}
