/*
 * Cross-fades the animator to "idle" on entry and does nothing if the animator is missing.
 */
#include "game/dinosaur/dragonHelp.hpp"

#include "game/dinosaur/dragonAnimator.hpp"

void dragonHelp::OnEnter(const std::optional<std::string>&) {
    if (dragonAnimator* d = dragonAnima.Get())
        if (d->dragonAnima) d->dragonAnima->CrossFade("idle", 0.2f);
}
