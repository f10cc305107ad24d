/*
 * Starts the dinosaur's move from its spot to the helicopter and, on leaving the state, sets off
 * the scenery it stood on. Entering detaches the dinosaur and then branches on the helicopter's
 * m_helpType: ladder, line and extract run the dinosaur's jumpTarget routine, absorb and handBox
 * run sequences of their own, and hand triggers "FinishMove" directly. Both jumpTarget and that
 * event lead to "finished", so no work per update is needed here.
 */
#include "game/dinosaur/dragonControlJump.hpp"

#include "engine/render/draw.hpp"
#include "game/core/zuvTool.hpp"
#include "game/dinosaur/IRescueBillboard.hpp"
#include "game/dinosaur/IRescueBreakable.hpp"
#include "game/dinosaur/ISeaStone.hpp"
#include "game/dinosaur/InterfaceRef.hpp"
#include "game/dinosaur/dragonAnimation.hpp"
#include "game/dinosaur/dragonAnimator.hpp"
#include "game/dinosaur/dragonHelpControl2.hpp"
#include "game/dinosaur/dragonRepair.hpp"
#include "game/player/ArrowMove.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"

namespace {
/// The physics layer of a dinosaur in mid-hop: it must not catch on the scenery it leaves.
constexpr int kJumpingLayer = 22;
} // namespace

void dragonControlJump::OnEnter(const std::optional<std::string>&) {
    dragonHelpControl2* d = dragonHelp.Get();
    helicopterMove* heli = TakeHelicopter(helicopterCom);
    if (!d || !heli) return;
    sky::GameObject& dino = d->Go();
    // 1.
    dino.SetParent(nullptr, true);
    dino.SetLayer(kJumpingLayer);
    sky::Ref<sky::GameObject> slot(d->HeliSavePoint());
    sky::Ref<dragonHelpControl2> self(d);
    std::string jumpName = d->GetJumpAnimation();
    // 2.
    switch (heli->m_helpType) {
    case helpType::ladder:
        if (Rope(heli)) {
            // A dinosaur with a dragonAnimator jumps through that component's own machine;
            // changeJump is the fallback for one that has only a dragonAnimation.
            if (dragonAnimator* an = d->Animator()) an->FSM.Enter("jump");
            else if (dragonAnimation* a = d->Animation()) a->StartRoutine(a->changeJump());
            if (auto* repair = dino.GetComponent<dragonRepair>()) repair->SetEnabled(false);
            // The hop peaks at a random local height between 0.8 and 1.2 and takes the full
            // jumpSpeed. It lands at local x 0, or at -1.17 when the dinosaur is turned by 180
            // degrees.
            StartCoroutine(d->jumpTarget(slot, 0.8f, 1.2f, 0, d->FacesBack() ? -1.17f : 0));
            RandomPlay(jumpAudioList);
        }
        break;
    case helpType::absorb: StartCoroutine(d->helpDragon()); break;
    case helpType::extract:
        RandomPlay(jumpAudioList);
        if (auto* sa = d->Skeleton(); sa && !jumpName.empty()) sa->SetAnimation(0, jumpName, false);
        // The dinosaur may be gone or switched off after the 0.1 second delay, hence both checks.
        // The offset of 0.4 shortens the hop: a jumpSpeed of 1 would give 0.6 seconds.
        Later(0.1f, [self, slot] {
            if (self && self->IsActiveAndEnabled()) self->StartRoutine(self->jumpTarget(slot, 0.4f, 0.8f, 0.4f, 0));
        });
        break;
    case helpType::line:
        if (RopeOne(heli)) {
            dragonAnimation* a = d->Animation();
            if (a && !heli->isNotPlayingAnimation) a->StartRoutine(a->changeJump());
            if (heli->isNotPlayingAnimation) {
                if (auto* sa = d->Skeleton(); sa && !jumpName.empty()) sa->SetAnimation(0, jumpName, false);
                sky::Ref<helicopterMove> h(heli);
                sky::Ref<sky::GameObject> dinoRef(&dino);
                Later(0.2f, [h, dinoRef, slot] {
                    if (!h || !slot) return;
                    // The slot's position is read when the delay ends, not when it is set, because
                    // the slot can move with the helicopter meanwhile.
                    sky::Vec3 p = slot->GetTransform().Position();
                    h->StartRoutine(h->paopaoAnimation(h->bubbleHinge, dinoRef, sky::Vec2(p.x, p.y)));
                });
            }
            float endX = 0;
            // The landing x stays 0 unless the dinosaur faces back; then the helicopter's name
            // decides which of the two offsets applies.
            if (d->FacesBack())
                endX = heli->Go().Name().find("line2") != std::string::npos ? d->line2Offset180 : d->offset180;
            StartCoroutine(d->jumpTarget(slot, 0.6f, 0.7f, 0.3f, endX));
            RandomPlay(jumpAudioList);
        }
        break;
    // The "FinishMove" listener enters "finished" from inside this OnEnter, so steps 3 and 4 below
    // still run afterwards, with the machine already in the next state.
    case helpType::hand:
        // The hand holds the dinosaur at once: the machine is in "finished" when this returns.
        d->Events.Trigger("FinishMove");
        break;
    case helpType::handBox: StartCoroutine(d->helpDragonHandBox()); break;
    }
    // 3.
    if (ILevel* level = ILevel::Current())
        if (auto arrow = level->GetTipArrow()) arrow->isSetObject = true;
    // 4.
    if (heli->Go().Name().find("helicopter-line3") != std::string::npos)
        if (auto* r = dino.GetComponent<sky::Renderer>()) r->sortingOrder = heli->sortingDragon;
}

void dragonControlJump::OnExit(const std::optional<std::string>&) {
    dragonHelpControl2* d = dragonHelp.Get();
    if (!d) return;
    sky::Ref<dragonHelpControl2> self(d);
    // The scenery the dinosaur stood on breaks once it is clear of it.
    zuvTool::YieldMethod(d, 0.1f, [self] {
        // The dinosaur can be destroyed during the 0.1 second delay, and everything below is
        // reached through it.
        if (!self) return;
        if (auto* house = InterfaceRef<IRescueBreakable>::Of(self->destoryCom)) house->controlDestory = true;
        if (auto* billboard = InterfaceRef<IRescueBillboard>::Of(self->dav)) self->dav->StartRoutine(billboard->destoryLR());
        if (auto* stone = InterfaceRef<ISeaStone>::Of(self->scs)) {
            // A stone that can be destroyed takes precedence; otherwise scsLeft picks which of the
            // two side routines runs.
            if (stone->isCanDestory) self->StartRoutine(stone->dhControlDestory());
            else if (self->scsLeft) self->StartRoutine(stone->dhControlLeft());
            else self->StartRoutine(stone->dhControlRight());
        }
    });
}
