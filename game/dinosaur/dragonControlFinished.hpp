#pragma once
// "finished": the dinosaur is on the tool or on board; the tool is brought in. The ladder and rope
// wind up (one winding step started every physics step), the extractor runs its pull, the hand
// closes and draws the dinosaur in, the box is lifted; each ends in "saved".
#include "game/dinosaur/dragonIState.hpp"

class dragonControlFinished : public dragonIState {
public:
    using dragonIState::dragonIState;
    sky::Ref<helicopterMove> helicopterCom;
    /// Angles the hand's arms close to, degrees.
    float rotationValue1 = 0, rotationValue2 = 0;

    void OnEnter(const std::optional<std::string>& prevState) override;
    void OnExit(const std::optional<std::string>&) override {}
    void OnUpdate() override;
};
