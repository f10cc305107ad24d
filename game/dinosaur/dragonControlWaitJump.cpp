/*
 * Readies the helicopter's tool on entry and then polls it on each update until the dinosaur may
 * jump. Ladder, line and extract wait until their rope is no longer restoring and the helicopter
 * is near the save point, then pass through GoOn, which schedules one delayed jump. Hand and
 * handBox ease joint limits from 0 to fixed angles and enter "jump" themselves, and absorb enters
 * it on its first update.
 */
#include "game/dinosaur/dragonControlWaitJump.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/dinosaur/dragonAnimation.hpp"
#include "game/dinosaur/dragonHelpControl2.hpp"
#include "game/player/IHingeJointMove.hpp"
#include "game/player/IHingeJointMoveOne.hpp"
#include "game/player/helicopterHandControl.hpp"
#include "game/player/helicopterMove.hpp"

#include <cmath>

void dragonControlWaitJump::OnEnter(const std::optional<std::string>&) {
    dragonHelpControl2* d = dragonHelp.Get();
    helicopterMove* heli = TakeHelicopter(helicopterCom);
    if (!d || !heli) return;
    switch (heli->m_helpType) {
    case helpType::ladder:
        if (IHingeJointMove* rope = Rope(heli)) {
            rope->setDrag();
            rope->restoreSpeed = 5;
            // Raised before the restore routine starts, because OnUpdate treats a rope with
            // isRestore cleared as ready.
            rope->isRestore = true;
            StartCoroutine(rope->HingeJoint2DRestore(8));
        }
        canIn = true;
        break;
    case helpType::line:
        if (IHingeJointMoveOne* rope = RopeOne(heli)) {
            rope->setDrag(15, 2);
            rope->restoreSpeed = 5;
            rope->isRestore = true;
            StartCoroutine(rope->HingeJoint2DRestore(8));
        }
        canIn = true;
        break;
    case helpType::extract: canIn = true; break;
    case helpType::absorb: break;
    case helpType::hand:
        if (d->mThanks) {
            d->PlaceThanks(true);
            // The clip needs both the skeleton and the dragonAnimation that names it; the voice
            // follows even if either is absent.
            if (auto* sa = d->Skeleton())
                if (auto* anim = d->Animation()) sa->SetAnimation(0, anim->absorbAnimation, false);
            d->PlayVoiceLater(0.4f);
        }
        Later(0.1f, [] { MultPlay("arm1"); });
        // The machine keeps one object for this state, so angles left from an earlier entry would
        // count as already open.
        rotationValue = rotationValue4 = rotationValue5 = 0;
        break;
    case helpType::handBox:
        Later(0.1f, [] { MultPlay("glass1"); });
        rotationValue = rotationValue4 = rotationValue5 = 0;
        break;
    }
}

// The conditions in OnUpdate can hold for many updates while the delay runs. Clearing canIn on the
// first call keeps later ones from scheduling a second jump; only OnEnter sets it again.
void dragonControlWaitJump::GoOn(float delay) {
    if (!canIn) return;
    canIn = false;
    if (dragonHelpControl2* d = dragonHelp.Get()) StartCoroutine(d->dragonEnterJump(delay));
}

void dragonControlWaitJump::OnUpdate() {
    dragonHelpControl2* d = dragonHelp.Get();
    helicopterMove* heli = helicopterCom.Get();
    if (!d || !heli) return;
    // Measured in x and y only. Without a save point the value is 1e9, so none of the distance
    // tests below can pass.
    float near = d->savePosition ? DistanceXY(d->savePosition->GetTransform().Position(), heli->Go().GetTransform().Position())
                                 : 1e9f;
    float step = sky::Time::DeltaTime();
    switch (heli->m_helpType) {
    case helpType::ladder:
        if (IHingeJointMove* rope = Rope(heli); rope && !rope->isRestore && near < 0.5f && rope->checkHingeJoint2D(-5, 5))
            GoOn(0.5f);
        break;
    case helpType::absorb: d->FSM.Enter("jump"); break;
    case helpType::extract:
        // Looser than ladder and line: 1 unit is close enough, the joint angles are not checked,
        // and the delay is 0.2 instead of 0.5 seconds.
        if (IHingeJointMove* rope = Rope(heli); rope && !rope->isRestore && near < 1.0f) GoOn(0.2f);
        break;
    case helpType::line:
        if (IHingeJointMoveOne* rope = RopeOne(heli);
            rope && !rope->isRestore && near < 0.5f && rope->checkHingeJoint2D(-5, 5))
            GoOn(0.5f);
        break;
    case helpType::hand: {
        helicopterHandControl* hand = heli->handControl.Get();
        if (!hand) {
            sky::Log::Error("Error!!!!!!!!!!!!!!!!");
            break;
        }
        // Each update covers a share of the remaining angle. With a step of 0.02 seconds the share
        // is 0.1, so the first angle goes 0, 2.5, 4.75 and so on towards 25.
        rotationValue += (25 - rotationValue) * (5 * step);
        rotationValue4 += (15 - rotationValue4) * (5 * step);
        rotationValue5 += (-15 - rotationValue5) * (5 * step);
        hand->setHandLimit(1, rotationValue);
        hand->setHandLimit(3, rotationValue4);
        hand->setHandLimit(4, rotationValue5);
        // The easing only approaches its targets, so half a degree counts as open. At a step of
        // 0.02 seconds the 25 degree angle is the last to get there, after 38 updates.
        if (std::fabs(rotationValue - 25) < 0.5f && std::fabs(rotationValue4 - 15) < 0.5f &&
            std::fabs(-15 - rotationValue5) < 0.5f)
            d->FSM.Enter("jump");
        break;
    }
    case helpType::handBox: {
        helicopterHandControl* hand = heli->handControl.Get();
        if (!hand) {
            sky::Log::Error("Error!!!!!!!!!!!!!!!!");
            break;
        }
        // Same easing, but faster and with mirrored targets. A step of 0.02 seconds covers 0.16 of
        // the rest, which brings both angles within 1 degree of 55 after 23 updates.
        rotationValue += (55 - rotationValue) * (8 * step);
        rotationValue4 += (-55 - rotationValue4) * (8 * step);
        hand->setFrontHandLimit(0, rotationValue);
        hand->setBehindHandLimit(0, rotationValue4);
        if (std::fabs(rotationValue - 55) < 1 && std::fabs(-55 - rotationValue4) < 1) d->FSM.Enter("jump");
        break;
    }
    }
}
