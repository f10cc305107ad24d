#pragma once
// "jump": the dinosaur leaves its spot for the tool: it hops onto the ladder or rope, is drawn up
// by the beam, hops into the extractor or the box, or is grabbed by the hand.
#include "game/dinosaur/dragonIState.hpp"

#include <string>
#include <vector>

class dragonControlJump : public dragonIState {
public:
    using dragonIState::dragonIState;
    sky::Ref<helicopterMove> helicopterCom;
    /// Kept for the level data; the state does not read it.
    float rotationValue = 0;
    std::vector<std::string> jumpAudioList{"jump1", "jump2", "jump3"};

    void OnEnter(const std::optional<std::string>& prevState) override;
    void OnExit(const std::optional<std::string>& nextState) override;
    void OnUpdate() override {}
};
