#pragma once
// hetunControl: a pufferfish that puffs up and goes thin again at random intervals. The animator's
// trigger "change" flips it between its two states.
#include "engine/core/engine.hpp"

namespace sky {
class Animator;
}

class hetunControl : public sky::Component {
public:
    sky::Ref<sky::Animator> hetunAnimator;
    /// Shortest and longest seconds between changes.
    sky::Vec2 changeTime{2, 5};

    static void Reflect(sky::FieldList<hetunControl>& f);

    void Start() override;

private:
    sky::Routine changeLoop();
};
