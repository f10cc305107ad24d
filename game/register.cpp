#include "game/register.hpp"

#include "game/core/zuvToolSystem.hpp"

#include "engine/core/reflect.hpp"

void RegisterGameComponents() {
    [[maybe_unused]] auto& registry = sky::ComponentRegistry::Instance();
    // core/: the dispatcher, the state machine and zuvTool are plain classes, not components.
}

void InstallGameSystems(sky::Engine& engine) {
    if (!engine.GetSystem<zuvToolSystem>()) engine.AddSystem(std::make_unique<zuvToolSystem>());
}
