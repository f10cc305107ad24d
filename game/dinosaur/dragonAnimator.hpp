#pragma once
// dragonAnimator: the look of a dinosaur drawn by a state-machine animator. Its own small machine
// ("idle", "help", "jump") drives the animator's parameters; the rescue states enter "help" when a
// rescue starts and "jump" at the hop.
#include "engine/animation/animator.hpp"
#include "engine/core/engine.hpp"
#include "game/core/FiniteStateMachine.hpp"
#include "game/dinosaur/animatorData.hpp"

#include <cstdint>

class dragonAnimator : public sky::Component {
public:
    FiniteStateMachine FSM;
    /// The animator on the same object when there is one, else the authored one.
    sky::Ref<sky::Animator> dragonAnima;
    /// Written to the animator's "enterType" parameter to start the special idle.
    std::int32_t enterType = 0;
    /// The ordinary idle phase and the phase after a special idle.
    animatorData animator1Random, animator2Random;

    static void Reflect(sky::FieldList<dragonAnimator>& f);

    FiniteStateMachine& getFSM() { return FSM; }

    void Awake() override;
    void Start() override;
    void Update() override;
};
