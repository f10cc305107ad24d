#pragma once
// The player tests' world: the shared level world plus a stand-in dinosaur controller.
#include "support/LevelWorld.hpp"

#include "game/player/IDragonHelper.hpp"

namespace player_test {

using gametest::LevelPlan;

/// A stand-in for the dinosaur controller: a rescue state and a record of the hand-over.
struct TestDinosaur : sky::Component, IDragonHelper {
    std::string fsm = "idle";
    sky::Ref<sky::GameObject> helicopter;
    helicopterMove* helicopterCom = nullptr;
    /// When set, each hand-over appends the dinosaur's name.
    static inline std::vector<std::string>* order = nullptr;
    void dragonGetHelicopter(sky::GameObject* mp, helicopterMove* hc) override {
        helicopter = mp;
        helicopterCom = hc;
        if (order) order->push_back(Go().Name());
    }
    const std::string& getCurrentFSMName() const override { return fsm; }
    ZUVEventSystem::Dispatcher& GetEvents() override { return events; }
    std::string GetJumpAnimation() const override { return ""; }
    ZUVEventSystem::Dispatcher events;
    static void Reflect(sky::FieldList<TestDinosaur>& f) { f.Field("fsm", &TestDinosaur::fsm); }
};

class PlayerWorld : public gametest::LevelWorld {
protected:
    PlayerWorld() { sky::ComponentRegistry::Instance().Register<TestDinosaur>("TestDinosaur"); }
};

} // namespace player_test
