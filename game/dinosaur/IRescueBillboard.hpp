#pragma once
// A billboard that breaks to the left or right once its dinosaur has hopped off it. The dinosaur
// starts the routine on the billboard's own component 0.1 s after the hop.
#include "engine/core/routine.hpp"

class IRescueBillboard {
public:
    virtual ~IRescueBillboard() = default;
    virtual sky::Routine destoryLR() = 0;
};
