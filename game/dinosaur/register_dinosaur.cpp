/*
 * Fills the engine's component registry with this folder's component types, each paired with a
 * string name.
 */
#include "game/dinosaur/register_dinosaur.hpp"

#include "engine/core/reflect.hpp"
#include "game/dinosaur/dragonAnimation.hpp"
#include "game/dinosaur/dragonAnimator.hpp"
#include "game/dinosaur/dragonHelp2.hpp"
#include "game/dinosaur/dragonHelpControl2.hpp"
#include "game/dinosaur/dragonRepair.hpp"
#include "game/dinosaur/dragonVolume.hpp"

void RegisterDinosaurComponents() {
    auto& registry = sky::ComponentRegistry::Instance();
    // Data files refer to these strings, so a renamed class must keep its old string or existing
    // data no longer finds it.
    registry.Register<dragonHelpControl2>("dragonHelpControl2");
    registry.Register<dragonAnimation>("dragonAnimation");
    registry.Register<dragonAnimator>("dragonAnimator");
    registry.Register<dragonRepair>("dragonRepair");
    registry.Register<dragonVolume>("dragonVolume");
    registry.Register<dragonHelp2>("dragonHelp2");
}
