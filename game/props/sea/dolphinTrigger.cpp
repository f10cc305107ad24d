/*
 * Starts a jump and follows it by ear: once the player's entry passes the checks, the dolphin is
 * flagged, posed and turned, and its arc is switched on. Two things then run on separately, a
 * cooldown that reopens `CanJump` and a watch on the dolphin's height that times the splash.
 * Landing is left to the dolphin's own routine, which this zone hosts.
 */
#include "game/props/sea/dolphinTrigger.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/zuvTool.hpp"
#include "game/props/generic/ParabolaF.hpp"
#include "game/props/sea/dolphinControl.hpp"
#include "game/props/sea/seaTools.hpp"

void dolphinTrigger::Reflect(sky::FieldList<dolphinTrigger>& f) {
    f.Field("dolphin", &dolphinTrigger::dolphin)
        .Field("jumpCD", &dolphinTrigger::jumpCD)
        .Field("control", &dolphinTrigger::control)
        .Field("CanJump", &dolphinTrigger::CanJump);
}

void dolphinTrigger::Start() {
    if (auto* d = dolphin.Get()) control = d->GetComponent<dolphinControl>();
    CanJump = true;
}

void dolphinTrigger::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!other || other->GetGameObject()->Tag() != "Player") return;
    sky::GameObject* d = dolphin.Get();
    dolphinControl* c = control.Get();
    if (!d || !c || !CanJump) return;
    // A height of -3 passes and -3.1 does not. A refusal comes before `CanJump` is cleared, so it
    // costs no cooldown.
    if (d->GetTransform().LocalPosition().y < kDeepest) return;

    CanJump = false;
    c->isJump = true;
    // May start before the arc is on because it waits a physics step before its first look; an arc
    // seen as disabled counts as landed.
    StartRoutine(c->landingWatch());
    if (auto* sk = d->GetComponent<sky::SkeletonAnimation>()) {
        sk->timeScale = 0.4f;
        sk->SetAnimation(0, "animation2", false);
    }
    sea::Face(d, other->GetGameObject()->GetTransform().Position().x > d->GetTransform().Position().x);
    if (auto* arc = d->GetComponent<ParabolaF>()) arc->SetEnabled(true);
    if (auto* audio = App::MgrAudio()) audio->Play("dolphin jump", false, 1, 1);
    sky::Ref<dolphinTrigger> self(this);
    // The cooldown runs from take-off: with 3 s and a landing at 2.45 s, about 0.55 s in the water
    // remain. The callback holds a reference because the zone may be gone by then.
    zuvTool::YieldMethod(this, jumpCD, [self] {
        if (auto* s = self.Get()) s->CanJump = true;
    });
    StartRoutine(splashWatch(sky::Ref<sky::GameObject>(d)));
}

sky::Routine dolphinTrigger::splashWatch(sky::Ref<sky::GameObject> d) {
    // Clear of the water first (a jump that never got out makes no splash) ...
    while (true) {
        co_await sky::WaitFixedStep{};
        if (!d) co_return;
        float y = d->GetTransform().LocalPosition().y;
        // Without this first stage a dolphin starting at -2 would already be under the -0.3 mark
        // and splash at once. The give-up height of -3.5 lies below the deepest allowed start, so
        // a jump from -3 is not dropped straight away.
        if (y > 1.3f) break;
        if (y < -3.5f) co_return;
    }
    // ... then back in.
    while (true) {
        co_await sky::WaitFixedStep{};
        if (!d) co_return;
        if (d->GetTransform().LocalPosition().y < -0.3f) break;
    }
    if (auto* audio = App::MgrAudio()) audio->Play("dolphin_into", false, 1, 1);
}
