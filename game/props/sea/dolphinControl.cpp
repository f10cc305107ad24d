/*
 * Moves the dolphin by a chain of routines: one picks a point and starts the swim, and the swim
 * starts the picking again on arrival. A jump breaks the chain: dolphinTrigger sets `isJump`, the
 * swim quits, and the ParabolaF arc takes over. The landing routine, which runs on the trigger
 * zone, then ends the arc and starts the chain anew.
 */
#include "game/props/sea/dolphinControl.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/core/zuvTool.hpp"
#include "game/props/generic/ParabolaF.hpp"
#include "game/props/sea/seaTools.hpp"

void dolphinControl::Reflect(sky::FieldList<dolphinControl>& f) {
    f.Field("parabolaF", &dolphinControl::parabolaF)
        .Field("skeleton", &dolphinControl::skeleton)
        .Field("startPos", &dolphinControl::startPos)
        .Field("endPos", &dolphinControl::endPos)
        .Field("isJump", &dolphinControl::isJump)
        .Field("dolphinSpeed", &dolphinControl::dolphinSpeed);
}

void dolphinControl::Awake() {
    if (!parabolaF) parabolaF = GetComponent<ParabolaF>();
    if (!skeleton) skeleton = GetComponent<sky::SkeletonAnimation>();
}

void dolphinControl::OnEnable() {
    // The arc waits for the trigger zone; a dolphin switched on mid-jump starts again from here.
    if (auto* p = parabolaF.Get()) p->SetEnabled(false);
    startPos = GetTransform().Position();
    StartRoutine(newTarget());
}

// OnEnable starts a new chain, and a leftover one would move the dolphin as well. The landing
// routine is hosted by the trigger zone, so it is not stopped here.
void dolphinControl::OnDisable() { StopAllRoutines(); }

void dolphinControl::StopBody() {
    if (auto* rb = GetComponent<sky::Rigidbody2D>()) rb->SetVelocity({0, 0});
}

sky::Routine dolphinControl::newTarget() {
    co_await sky::WaitSeconds{1};
    // Measured from the start, not from the current place, so the dolphin cannot drift away: with
    // a start at x = 5 the points lie between 5 and 25. The start's height is kept too, which
    // brings it back to its depth after a landing.
    endPos = startPos + sky::Vec3(sky::Random::Range(0.0f, 20.0f), 0, 0);
    // Ends the downward speed given at landing, which has by now acted for the 1 s wait.
    StopBody();
    // In the air it keeps the way it jumped.
    if (!isJump) sea::Face(GetGameObject(), endPos.x > GetTransform().Position().x);
    StartRoutine(swim());
}

sky::Routine dolphinControl::swim() {
    while (true) {
        co_await sky::WaitFixedStep{};
        sky::Transform& t = GetTransform();
        t.SetPosition(zuvTool::TargetMove(t.Position(), endPos, dolphinSpeed * sky::Time::FixedDeltaTime()));
        // Tested after the move, so a swim that finds the jump flag set still takes one step
        // before it quits.
        if (isJump) co_return;
        if (sea::Distance2D(t.Position(), endPos) < 0.1f) {
            StartRoutine(newTarget());
            co_return;
        }
    }
}

sky::Routine dolphinControl::landingWatch() {
    // Runs on the trigger zone: the dolphin may go away meanwhile.
    sky::Ref<dolphinControl> self(this);
    while (true) {
        co_await sky::WaitFixedStep{};
        // Has to come before any member is used after a wait: the dolphin may be gone, and only
        // the local reference can tell.
        if (!self) co_return;
        ParabolaF* p = parabolaF.Get();
        // An arc that ended early (its target gone) lands at once rather than never.
        if (!p || !p->Enabled() || p->time >= kJumpSeconds) break;
    }
    if (auto* rb = GetComponent<sky::Rigidbody2D>()) rb->SetVelocity({0, -2});
    if (auto* p = parabolaF.Get()) p->SetEnabled(false);
    isJump = false;
    // A dolphin switched off during the jump gets its next point from OnEnable instead.
    if (IsActiveAndEnabled()) StartRoutine(newTarget());
    co_await sky::WaitSeconds{0.1f};
    if (!self) co_return;
    if (auto* sk = skeleton.Get()) {
        // The trigger zone slowed the skeleton to 0.4 for the jump, so normal speed has to be
        // restored.
        sk->timeScale = 1;
        sk->SetAnimation(0, "animation", true);
    }
}
