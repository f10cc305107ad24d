#pragma once
// "waitJump": the helicopter is in place and its tool is readied: the ladder or rope is let down,
// the hand's arms or the box open. When the tool is ready the dinosaur goes on to "jump".
#include "game/dinosaur/dragonIState.hpp"

class dragonControlWaitJump : public dragonIState {
public:
    using dragonIState::dragonIState;
    sky::Ref<helicopterMove> helicopterCom;
    /// The jump may still be scheduled (it is, once).
    bool canIn = false;
    /// Angles the arms are opened to, degrees.
    float rotationValue = 0, rotationValue4 = 0, rotationValue5 = 0;

    void OnEnter(const std::optional<std::string>& prevState) override;
    void OnExit(const std::optional<std::string>&) override {}
    void OnUpdate() override;

private:
    void GoOn(float delay);
};
