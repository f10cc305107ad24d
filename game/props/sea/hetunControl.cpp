/*
 * Sets the animator's trigger in an endless routine, with a new random wait before each change;
 * without an Animator the routine is not started.
 */
#include "game/props/sea/hetunControl.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"

#include <algorithm>

void hetunControl::Reflect(sky::FieldList<hetunControl>& f) {
    f.Field("hetunAnimator", &hetunControl::hetunAnimator).Field("changeTime", &hetunControl::changeTime);
}

void hetunControl::Start() {
    if (!hetunAnimator) hetunAnimator = GetComponent<sky::Animator>();
    if (!hetunAnimator) {
        sky::Log::Warning("hetunControl on \"" + Go().Path() + "\" has no Animator: it never puffs up");
        return;
    }
    StartRoutine(changeLoop());
}

sky::Routine hetunControl::changeLoop() {
    while (true) {
        // Taking the smaller and the larger value lets changeTime be given in either order: (5, 2)
        // waits 2 to 5 s just as (2, 5) does.
        co_await sky::WaitSeconds{sky::Random::Range(std::min(changeTime.x, changeTime.y), std::max(changeTime.x, changeTime.y))};
        if (auto* a = hetunAnimator.Get()) a->SetTrigger("change");
    }
}
