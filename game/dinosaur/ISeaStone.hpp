#pragma once
// A sea stack a dinosaur waits on. 0.1 s after the hop the dinosaur starts one of the three break
// routines on its own component (so they end if the dinosaur is gone): the whole stone when it says
// it can break, else the side the level data names (the dinosaur's `scsLeft`).
#include "engine/core/routine.hpp"

class ISeaStone {
public:
    virtual ~ISeaStone() = default;
    /// The whole stone may break.
    bool isCanDestory = false;
    virtual sky::Routine dhControlDestory() = 0;
    virtual sky::Routine dhControlLeft() = 0;
    virtual sky::Routine dhControlRight() = 0;
};
