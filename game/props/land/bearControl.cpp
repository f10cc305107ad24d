/*
 * Drives a bear's animator from its breathing cycle, its visibility and the shots that hit it. The
 * breathing routine and the hits share isReset: the routine sets it, and a hit that starts the
 * hurt state clears it. The shoot area at the end switches the same cannon by the player's
 * presence instead of by visibility.
 */
#include "game/props/land/bearControl.hpp"

#include "engine/animation/animator.hpp"
#include "game/props/land/landTools.hpp"

void bearControl::Reflect(sky::FieldList<bearControl>& f) {
    f.Field("resetTime", &bearControl::resetTime)
        .Field("huxiTime", &bearControl::huxiTime)
        .Field("isReset", &bearControl::isReset)
        .Field("bearAnimator", &bearControl::bearAnimator)
        .Field("stateInfo", &bearControl::stateInfo)
        .Field("helicopterCom", &bearControl::helicopterCom);
}

helicopterMove* bearControl::helicopter() {
    // Searches again whenever the reference is empty, so a helicopter that appears after Start is
    // still found.
    if (!helicopterCom) helicopterCom = land::FindHelicopter(GetEngine());
    return helicopterCom.Get();
}

void bearControl::Start() {
    if (!bearAnimator) bearAnimator = GetComponent<sky::Animator>();
    if (!bearAnimator) bearAnimator = Go().GetComponentInChildren<sky::Animator>();
    if (!bearAnimator) sky::Log::Error("bearControl on \"" + Go().Name() + "\" has no animator: it will not react to hits");
    StartRoutine(breathe());
    helicopter();
}

void bearControl::Update() {
    if (bearAnimator) stateInfo = bearAnimator->CurrentStateName();
}

// With resetTime 0.5 and huxiTime 5 the bear is armed at 0.5 s, may return to normal at 5 s and is
// armed again at 5.5 s. huxiTime should not be below resetTime, or the second wait turns negative.
sky::Routine bearControl::breathe() {
    for (;;) {
        co_await sky::WaitSeconds{resetTime};
        isReset = true;
        co_await sky::WaitSeconds{huxiTime - resetTime};
        if (bearAnimator && bearAnimator->CurrentStateName() == "huxi2") bearAnimator->SetBool("isNormal", true);
    }
}

void bearControl::OnBecameVisible() {
    if (bearAnimator) bearAnimator->CrossFade("yanshi", 0.2f);
    land::EnableCannon(helicopter());
}

void bearControl::OnBecameInvisible() {
    if (bearAnimator) bearAnimator->CrossFade("huxi", 0.2f);
    land::ReleaseCannon(helicopter());
}

void bearControl::OnCollisionEnter2D(const sky::Collision2D& c) {
    if (!land::HasTag(c.gameObject, "Ammo")) return;
    // Comes before the isReset check, so shots bounce off an unarmed bear too.
    land::BounceShot(c);
    if (!isReset) return;
    // A hit during the hurt state neither restarts it nor uses up isReset.
    if (bearAnimator && bearAnimator->CurrentStateTag() == "beAttack") return;
    if (bearAnimator) {
        bearAnimator->CrossFade("shoudaogongji", 0.2f);
        bearAnimator->SetBool("isNormal", false);
    }
    isReset = false;
}

void bearShootArea::Reflect(sky::FieldList<bearShootArea>& f) {
    f.Field("helicopterCom", &bearShootArea::helicopterCom);
}

void bearShootArea::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!land::HasTag(other, "Player")) return;
    if (!helicopterCom) helicopterCom = land::FindHelicopter(GetEngine());
    land::EnableCannon(helicopterCom.Get());
}

void bearShootArea::OnTriggerExit2D(sky::Collider2D* other) {
    if (!land::HasTag(other, "Player")) return;
    land::ReleaseCannon(helicopterCom.Get());
}
