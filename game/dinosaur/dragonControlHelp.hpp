#pragma once
// "help": the helicopter is taken over and flies itself to the dinosaur's save point, placed for its
// tool; once it hovers there calmly and has its tool, the tool is readied ("waitJump").
#include "game/dinosaur/dragonIState.hpp"

class dragonControlHelp : public dragonIState {
public:
    using dragonIState::dragonIState;
    sky::Ref<helicopterMove> helicopterCom;

    void OnEnter(const std::optional<std::string>& prevState) override;
    void OnExit(const std::optional<std::string>& nextState) override;
    void OnUpdate() override;
};
