#pragma once
// "idle": the dinosaur waits. Once it has a helicopter, the rescue starts when that helicopter is
// within 3 units and not already busy with a rescue.
#include "game/dinosaur/dragonIState.hpp"

class dragonControlIdle : public dragonIState {
public:
    using dragonIState::dragonIState;
    /// Kept for the level data; the state does not read it.
    bool isin = true;

    void OnEnter(const std::optional<std::string>&) override {}
    void OnExit(const std::optional<std::string>&) override {}
    void OnUpdate() override;
};
