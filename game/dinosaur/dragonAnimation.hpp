#pragma once
// dragonAnimation: the look of a waiting dinosaur drawn with a skeleton. While it waits it cycles
// between two authored idle phases, each picking one of its animations at random; when a rescue
// starts the cycle stops on `idleAnimation`, and the hop plays `helpJump`. The rescue code also
// reads the hop and waving animation names from here.
#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/engine.hpp"
#include "game/dinosaur/animationData.hpp"

#include <string>
#include <vector>

class dragonAnimation : public sky::Component {
public:
    /// The skeleton on the same object (taken on the first frame).
    sky::Ref<sky::SkeletonAnimation> skAnimation;
    /// The two idle phases, played one after the other while the dinosaur waits.
    animationData animation1Random, animation2Random;
    /// [0]: the hop (once); [1]: what loops after it.
    std::vector<std::string> helpJump;
    /// Shown from the moment a rescue starts; also queued after the hops.
    std::string idleAnimation;
    /// The hop onto the ropes and into the box.
    std::string jumpAnimation;
    /// The wave of the absorb and hand rescues.
    std::string absorbAnimation = "idle03_wavinghands";
    /// The idle cycle may still change the animation.
    bool isidle = true;
    /// Run the idle cycle at all.
    bool isAnimation = false;

    static void Reflect(sky::FieldList<dragonAnimation>& f);

    /// The random idle cycle. It holds the dinosaur through a Ref, so it may run on the level's
    /// component (it does, so the cycle is not cut by the dinosaur's own routines stopping).
    sky::Routine changeIdle();
    /// The hop: helpJump[0] once, and 4.267 s later helpJump[1] looping.
    sky::Routine changeJump();
    /// Switches the idle cycle on or off; off shows `idleAnimation`.
    void changeIdleBool(bool value);

    void Start() override;

private:
    static sky::Routine ChangeIdle(sky::Ref<dragonAnimation> self);
};
