#pragma once
// "saved": the rescue is over. The helicopter, the camera, the touch input and the scenery are given
// back, the dinosaur is hidden and counted, and the arrow points at the next waiting dinosaur.
#include "game/dinosaur/dragonIState.hpp"

class dragonControlSaved : public dragonIState {
public:
    using dragonIState::dragonIState;
    void OnEnter(const std::optional<std::string>& prevState) override;
    void OnExit(const std::optional<std::string>&) override {}
    void OnUpdate() override {}
};
