/*
 * Runs a wind zone, a drifting board and a bubble that bursts once. For the wind, entering and
 * leaving choose the helicopter to drag and swap the sound fades, while each stay callback takes a
 * little speed off that helicopter. The two fades write the same volume, so each stops the other
 * before it starts. The board repeats its rest check in an endless routine.
 */
#include "game/props/stones/sandScript.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/props/stones/stonesTools.hpp"

#include <cmath>
#include <glm/geometric.hpp>

// ---- the sand wind --------------------------------------------------------------------------------

void sandScript::Reflect(sky::FieldList<sandScript>& f) {
    f.Field("sandObject", &sandScript::sandObject)
        .Field("XForce", &sandScript::XForce)
        .Field("totalCount", &sandScript::totalCount)
        .Field("helicopterCom", &sandScript::helicopterCom)
        .Field("sandVolume", &sandScript::sandVolume);
}

void sandScript::Start() {
    if (!sandObject) sky::Log::Warning("sandScript on \"" + Go().Path() + "\" has no wind source (sandObject): it drags nothing");
    // DragStep divides by totalCount: zero would give no usable number, and a negative value would
    // make the drag grow with distance.
    if (totalCount <= 0) {
        sky::Log::Error("sandScript on \"" + Go().Path() + "\": totalCount must be above zero, was " + std::to_string(totalCount) + "; 51 is used");
        totalCount = 51;
    }
    if (!sandVolume.empty())
        if (auto* audio = App::MgrAudio()) myAs = audio->Play(sandVolume, true, 0, 1);
}

// Linear in distance: with totalCount at 51, the drag is the full FixedDeltaTime * XForce at the
// source, half of that at 25.5 and zero at 51.
float sandScript::DragStep(float d) const { return sky::Time::FixedDeltaTime() * XForce * (1 - d / totalCount); }

void sandScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!stones::IsPlayer(other)) return;
    helicopterCom = stones::HelicopterOf(&other->Go());
    if (!Go().ActiveInHierarchy()) return;
    StopRoutine(endCoro);
    StopRoutine(startCoro);
    startCoro = StartRoutine(fade(1));
}

void sandScript::OnTriggerStay2D(sky::Collider2D* other) {
    if (!stones::IsPlayer(other)) return;
    helicopterMove* heli = helicopterCom.Get();
    sky::GameObject* source = sandObject.Get();
    if (!heli || !source) return;
    if (heli->state == helicopterState::control || heli->state == helicopterState::help) return;
    const float d = glm::length(source->GetTransform().Position() - other->Go().GetTransform().Position());
    // Only the distance to the source counts, not the side it lies on: a positive XForce pulls
    // towards negative x either way.
    heli->currVel.x -= DragStep(d);
    sky::Ref<FingerHelper> finger = heli->fingerHelper;
    if (!finger)
        if (ILevel* level = ILevel::Current()) finger = level->GetFingerHelper();
    // Without a finger holding it, the helicopter would fly back to where the child left it.
    if (!finger || !finger->getFinger()) heli->targetPosition.x = heli->GetTransform().Position().x;
}

void sandScript::OnTriggerExit2D(sky::Collider2D* other) {
    if (!stones::IsPlayer(other)) return;
    helicopterCom = nullptr;
    if (!Go().ActiveInHierarchy()) return;
    StopRoutine(startCoro);
    StopRoutine(endCoro);
    endCoro = StartRoutine(fade(0));
}

sky::Routine sandScript::fade(float to) {
    while (true) {
        co_await sky::WaitFixedStep{};
        sky::AudioSource* a = myAs.Get();
        if (!a) co_return;
        float v = a->Volume();
        // Closes a share of the gap on each pass: with a delta of 0.02 s the share is 0.06, so a
        // fade from 0 to 1 goes to 0.06, then to about 0.116. The cap at 1 keeps a long frame from
        // overshooting.
        v += (to - v) * std::fmin(1.0f, kFade * sky::Time::DeltaTime());
        a->SetVolume(v);
        // The steps shrink along with the gap, so coming within kFadeSnap has to count as arrived.
        if (std::fabs(v - to) < kFadeSnap) co_return;
    }
}

// ---- the board ------------------------------------------------------------------------------------

void broadScript::Reflect(sky::FieldList<broadScript>& f) { f.Field("mRigid", &broadScript::mRigid); }

void broadScript::Start() {
    if (!mRigid) mRigid = GetComponent<sky::Rigidbody2D>();
    if (!mRigid) {
        sky::Log::Warning("broadScript on \"" + Go().Path() + "\" has no Rigidbody2D: the board never drifts");
        return;
    }
    StartRoutine(drift());
}

sky::Routine broadScript::drift() {
    while (true) {
        if (sky::Rigidbody2D* b = mRigid.Get()) {
            // A velocity of (0.5, 0.2) has a squared speed of 0.29 and gets a push to the right;
            // (0.5, 0.3) has 0.34 and is left alone. A board with no sideways speed is pushed
            // left.
            const sky::Vec2 v = b->Velocity();
            // The push is a fixed kick, not scaled by the board's mass: a heavy board drifts less.
            if (glm::dot(v, v) < kRestSpeed2)
                b->AddForce(sky::Vec2(v.x > 0 ? kPush : -kPush, 0), sky::ForceMode2D::Impulse);
        }
        co_await sky::WaitSeconds{sky::Random::Range(kWaitMin, kWaitMax)};
    }
}

// ---- the bubble -----------------------------------------------------------------------------------

void bubblebaozha::Reflect(sky::FieldList<bubblebaozha>& f) {
    f.Field("mAnima", &bubblebaozha::mAnima).Field("isin", &bubblebaozha::isin);
}

void bubblebaozha::Start() {
    // An Animator set in the data wins, then one on this object, then one among its children.
    if (!mAnima) mAnima = GetComponent<sky::Animator>();
    if (!mAnima) mAnima = Go().GetComponentInChildren<sky::Animator>();
    if (!mAnima) sky::Log::Warning("bubblebaozha on \"" + Go().Path() + "\" has no Animator: it bursts unseen");
}

void bubblebaozha::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!isin || !stones::IsPlayer(other)) return;
    if (auto* audio = App::MgrAudio()) audio->MultPlay("bubble_break", 1, 1);
    if (auto* an = mAnima.Get()) an->SetTrigger("baozha");
    isin = false;
}
