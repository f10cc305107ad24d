#include "game/player/register_player.hpp"

#include "engine/core/reflect.hpp"
#include "game/player/FingerHelper.hpp"

void RegisterPlayerComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    r.Register<FingerHelper>("FingerHelper");
}
