#pragma once
// "help" of dragonAnimator: a rescue has started; the animator settles into its plain idle.
#include "game/dinosaur/dragonIState.hpp"

class dragonHelp : public dragonIState {
public:
    using dragonIState::dragonIState;
    void OnEnter(const std::optional<std::string>& prevState) override;
    void OnExit(const std::optional<std::string>&) override {}
    void OnUpdate() override {}
};
