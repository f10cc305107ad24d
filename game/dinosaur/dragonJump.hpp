#pragma once
// "jump" of dragonAnimator: the hop; one physics step later the animator fades into the rescue pose.
#include "game/dinosaur/dragonIState.hpp"

class dragonJump : public dragonIState {
public:
    using dragonIState::dragonIState;
    void OnEnter(const std::optional<std::string>& prevState) override;
    void OnExit(const std::optional<std::string>&) override {}
    void OnUpdate() override {}

private:
    static sky::Routine FadeToRescue(sky::Ref<dragonAnimator> d);
};
