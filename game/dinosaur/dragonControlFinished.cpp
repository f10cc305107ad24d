/*
 * Brings the dinosaur in once it is on the helicopter's tool. OnEnter attaches it to the save
 * slot, gives the rope a jolt, starts the routines that suit the help type, and schedules the
 * rotor. OnUpdate then continues the ladder, line and hand rescues, while the box and extractor
 * rely on the routines OnEnter started. Both work from the dragonHelp and helicopterCom handles
 * and do nothing if either is gone.
 */
#include "game/dinosaur/dragonControlFinished.hpp"

#include "engine/core/time.hpp"
#include "game/core/zuvTool.hpp"
#include "game/dinosaur/dragonHelpControl2.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/IHingeJointMove.hpp"
#include "game/player/IHingeJointMoveOne.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/RotationTween.hpp"
#include "game/player/helicopterHandControl.hpp"
#include "game/player/helicopterMove.hpp"

#include <cmath>

using sky::Vec2;
using sky::Vec3;

void dragonControlFinished::OnEnter(const std::optional<std::string>&) {
    dragonHelpControl2* d = dragonHelp.Get();
    helicopterMove* heli = TakeHelicopter(helicopterCom);
    if (!d || !heli) return;
    sky::GameObject& dino = d->Go();
    // 1.
    sky::GameObject* slot = d->HeliSavePoint();
    if (slot) dino.SetParent(slot, true);
    // Gives back the finger input that dragonControlHelp switched off on entry.
    if (ILevel* level = ILevel::Current())
        if (auto fh = level->GetFingerHelper()) fh->FingerSwitch = true;
    // 2. The landing swings the ladder or rope.
    if (IHingeJointMove* rope = Rope(heli)) {
        rope->AddForceHingeJoint2D(d->jumpForce, sky::ForceMode2D::Impulse);
        rope->resetDrag();
        if (d->mThanks) d->mThanks->SetActive(true);
        rope->isPlayerAudio = true;
        dragonHelpControl2::PlayOnce(d->audioName);
    } else if (IHingeJointMoveOne* one = RopeOne(heli)) {
        one->AddForceHingeJoint2D(d->jumpForce, sky::ForceMode2D::Impulse);
        one->resetDrag();
        // Placed before it is activated, so it does not appear at its old spot first.
        if (heli->Go().Name().find("line2") != std::string::npos) d->PlaceThanks(false);
        if (d->mThanks) d->mThanks->SetActive(true);
        one->isPlayAudio = true;
        dragonHelpControl2::PlayOnce(d->audioName);
    }
    // 3.
    switch (heli->m_helpType) {
    case helpType::hand:
        // The closing angles start from 0 on each entry, not from where an earlier rescue left
        // them.
        rotationValue1 = rotationValue2 = 0;
        Later(0.1f, [] { MultPlay("arm2"); });
        break;
    case helpType::handBox: {
        if (d->mThanks) {
            d->PlaceThanks(true);
            dragonHelpControl2::PlayOnce(d->audioName);
        }
        helicopterHandControl* hand = heli->handControl.Get();
        if (!hand) break;
        // The temporary parents are set to no rotation before anything is hung on them, so an
        // angle left from earlier does not carry over to the arms.
        if (hand->frontTemporaryParent) hand->frontTemporaryParent->GetTransform().SetLocalRotation(sky::Quat(1, 0, 0, 0));
        if (hand->behindTemporaryParent) hand->behindTemporaryParent->GetTransform().SetLocalRotation(sky::Quat(1, 0, 0, 0));
        // The box and the arms' outer links ride on the three temporary parents while it is lifted.
        auto moveUnder = [](handData* data, const sky::Ref<sky::GameObject>& parent) {
            if (data && data->handTransform && parent) data->handTransform->SetParent(parent.Get(), true);
        };
        moveUnder(hand->getFrontHandData(1), hand->frontTemporaryParent);
        moveUnder(hand->getBehindHandData(1), hand->behindTemporaryParent);
        moveUnder(hand->getFrontHandData(2), hand->boxTemporaryParent);
        moveUnder(hand->getBehindHandData(2), hand->boxTemporaryParent);
        // The dinosaur is already a child of the slot, so hanging the slot on the second front
        // link makes both ride with the box. This comes after that link itself has moved under
        // boxTemporaryParent.
        if (handData* front2 = hand->getFrontHandData(2); front2 && front2->handTransform && slot)
            slot->SetParent(front2->handTransform.Get(), true);
        hand->setGravityAndEnableHingeJoint(0, false, 1);
        StartCoroutine(d->helpDragonHandBoxMove());
        StartCoroutine(d->helpDragonHandBoxbehindHinge());
        StartCoroutine(d->helpDragonHandBoxfrontHinge());
        break;
    }
    case helpType::extract:
        if (IHingeJointMove* rope = Rope(heli)) {
            // Started once here, unlike the ladder and line, whose movement is started again on
            // each OnUpdate.
            d->PlaceThanks(true);
            StartCoroutine(rope->HingeJoint2DAllMove(sky::Ref<sky::Component>(d), 0.5f));
        }
        break;
    default: break;
    }
    // 4.
    dino.GetTransform().SetLocalScale(Vec3(1, 1, 1));
    // 5. The rotor spins up on the helicopter, so it keeps turning after the dinosaur is gone.
    sky::Ref<dragonHelpControl2> self(d);
    // The callback holds a handle and tests it, because the dinosaur may be gone when the 0.3 s
    // are over.
    zuvTool::YieldMethod(d, 0.3f, [self] {
        if (!self || !self->targetMono) return;
        self->targetMono->SetEnabled(true);
        if (helicopterMove* h = self->Heli()) h->StartRoutine(self->rotationSlerp());
    });
    // 6.
    StartCoroutine(d->checkKaixin());
}

void dragonControlFinished::OnUpdate() {
    dragonHelpControl2* d = dragonHelp.Get();
    helicopterMove* heli = helicopterCom.Get();
    if (!d || !heli) return;
    float step = sky::Time::DeltaTime();
    sky::Ref<sky::Component> me(d);
    // Offset from the target to the helicopter: at (3, 5) with the target at (1, 2) it is (2, 3).
    // Only the ladder and line cases use it.
    Vec3 dir = heli->Go().GetTransform().Position() - heli->targetPosition;
    switch (heli->m_helpType) {
    case helpType::ladder:
        // One winding step is scheduled every physics step for as long as this state lasts.
        if (IHingeJointMove* rope = Rope(heli))
            StartCoroutine(rope->HingeJoint2DMove(dir, me, 1.5f, 3.5f, 1.5f, heli->ladderHideHeight));
        break;
    case helpType::line:
        if (IHingeJointMoveOne* rope = RopeOne(heli)) StartCoroutine(rope->HingeJoint2DMove(dir, me, 1.5f, 3.5f, 1.5f, 2));
        break;
    case helpType::hand: {
        helicopterHandControl* hand = heli->handControl.Get();
        if (!hand) break;
        // Each update closes a share of 3 * step of the remaining angle. With a step of 0.02 s the
        // first update moves the arms by -3.6 and 1.8 degrees, and later moves shrink.
        rotationValue2 += (-60 - rotationValue2) * (3 * step);
        rotationValue1 += (30 - rotationValue1) * (3 * step);
        hand->setHandLimit(0, rotationValue1);
        hand->setHandLimit(1, rotationValue2);
        // Easing never quite reaches its goal, hence the 0.1 degree tolerance. The wider -60 arm
        // is the last to get there, after 104 updates of 0.02 s, about 2.1 s.
        if (std::fabs(rotationValue1 - 30) < 0.1f && std::fabs(-60 - rotationValue2) < 0.1f) {
            sky::Transform& t = d->GetTransform();
            Vec3 p = t.LocalPosition();
            Vec2 xy(p.x, p.y);
            // A local position, so the dinosaur is drawn toward a point that moves with its
            // parent, the save slot when there is one.
            const Vec2 held(-1.5f, 0.35f);
            xy += (held - xy) * (2 * step);
            t.SetLocalPosition(Vec3(xy.x, xy.y, p.z));
            // The distance shrinks by 2 * step of itself per update: from 2 units at 0.02 s it
            // drops below 0.5 after 34 updates. The event fires again on later updates for as long
            // as this state stays active.
            if (glm::length(held - xy) < 0.5f) d->Events.Trigger("beSaved");
        }
        break;
    }
    default: break;
    }
}
