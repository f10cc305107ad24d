#pragma once
// destoryAdv: a billboard on two legs that a dinosaur stands on. When the dinosaur hops off, the
// legs vanish one after the other (the board tips towards the second) and the board falls; once it
// has dropped far below the level it is destroyed.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/routine.hpp"
#include "game/dinosaur/IRescueBillboard.hpp"

class destoryAdv : public sky::Component, public IRescueBillboard {
public:
    /// Height below which the fallen board is gone for good.
    static constexpr float kGoneBelow = -50;

    sky::Ref<sky::GameObject> bill;
    sky::Ref<sky::GameObject> LeftD;
    sky::Ref<sky::GameObject> RightD;

    static void Reflect(sky::FieldList<destoryAdv>& f);

    sky::Routine destoryLR() override;

private:
    static sky::Routine watchBoard(sky::Ref<sky::GameObject> board);
};
