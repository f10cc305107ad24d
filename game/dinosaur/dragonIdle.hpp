#pragma once
// "idle" of dragonAnimator: waits a random time, then alternates between an ordinary idle with a
// random "Blend" and the special idle named by the component's enterType.
#include "game/dinosaur/dragonIState.hpp"

class dragonIdle : public dragonIState {
public:
    using dragonIState::dragonIState;
    /// Seconds left before the next change.
    float waitTime = 0;

    void OnEnter(const std::optional<std::string>& prevState) override;
    void OnExit(const std::optional<std::string>& nextState) override;
    void OnUpdate() override;

private:
    void NewOrdinaryIdle();
};
