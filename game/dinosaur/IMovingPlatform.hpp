#pragma once
// What a dinosaur asks of the moving platform it stands on (the props folder's randomMove). During
// a rescue the dinosaur stops the platform's tweens and routines and disables the component; once
// the dinosaur is on board it enables it again and starts getEndPos() on it, so the platform picks
// its next goal and moves on. The dinosaur holds it as a Ref<sky::Component> and looks this
// interface up with dynamic_cast.
#include "engine/core/routine.hpp"

class IMovingPlatform {
public:
    virtual ~IMovingPlatform() = default;
    /// Chooses the next end point and moves there; started on the platform's own component.
    virtual sky::Routine getEndPos() = 0;
};
