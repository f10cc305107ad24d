/*
 * Passes the animator as a Ref to a static coroutine, which checks it again after the physics step
 * before cross-fading.
 */
#include "game/dinosaur/dragonJump.hpp"

#include "game/dinosaur/dragonAnimator.hpp"

void dragonJump::OnEnter(const std::optional<std::string>&) { StartCoroutine(FadeToRescue(dragonAnima)); }

sky::Routine dragonJump::FadeToRescue(sky::Ref<dragonAnimator> d) {
    co_await sky::WaitFixedStep{};
    if (d && d->dragonAnima) d->dragonAnima->CrossFade("idle07_rescue", 0.02f);
}
