/*
 * Runs a three-state machine that controls the look of an animator-drawn dinosaur. Awake registers
 * the states and enters "idle", Start settles which animator is used, and Update steps the
 * machine.
 */
#include "game/dinosaur/dragonAnimator.hpp"

#include "engine/core/log.hpp"
#include "game/dinosaur/dragonHelp.hpp"
#include "game/dinosaur/dragonIdle.hpp"
#include "game/dinosaur/dragonJump.hpp"

#include <memory>

void dragonAnimator::Reflect(sky::FieldList<dragonAnimator>& f) {
    f.Field("dragonAnima", &dragonAnimator::dragonAnima)
        .Field("enterType", &dragonAnimator::enterType)
        .Field("animator1Random", &dragonAnimator::animator1Random)
        .Field("animator2Random", &dragonAnimator::animator2Random);
}

void dragonAnimator::Awake() {
    // The states keep a plain pointer to this component, which owns them through FSM.
    FSM.Register("idle", std::make_shared<dragonIdle>(this));
    FSM.Register("help", std::make_shared<dragonHelp>(this));
    FSM.Register("jump", std::make_shared<dragonJump>(this));
    FSM.EntryPoint("idle");
}

void dragonAnimator::Start() {
    // An animator on the same object replaces the authored reference.
    if (auto* own = GetComponent<sky::Animator>()) dragonAnima = own;
    if (!dragonAnima)
        sky::Log::Warning("dragonAnimator: \"" + Go().Name() + "\" has no Animator, so its look stays as it is");
}

void dragonAnimator::Update() {
    if (dragonAnima) FSM.Update();
}
