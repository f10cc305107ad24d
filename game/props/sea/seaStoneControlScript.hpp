#pragma once
// seaStoneControlScript: a pile of sea stones dinosaurs wait on. After a dinosaur hops off, it runs
// one of the routines here (ISeaStone): the first time one side's stone shifts a little and the
// dust shows; the next time the linked houses may break.
#include "engine/core/engine.hpp"
#include "game/dinosaur/ISeaStone.hpp"

#include <vector>

class seaStoneControlScript : public sky::Component, public ISeaStone {
public:
    /// How far a stone shifts.
    static constexpr float kShift = 0.07f;

    /// The houses that break (each a breakable the dinosaurs can set off, IRescueBreakable).
    std::vector<sky::Ref<sky::Component>> dh;
    sky::Ref<sky::GameObject> leftStone, rightStone;
    /// The stone dust, shown from the first shift on.
    sky::Ref<sky::GameObject> stoneLizi;

    static void Reflect(sky::FieldList<seaStoneControlScript>& f);

    sky::Routine dhControlDestory() override;
    sky::Routine dhControlLeft() override;
    sky::Routine dhControlRight() override;

private:
    void Shift(const sky::Ref<sky::GameObject>& stone, float dx);
};
