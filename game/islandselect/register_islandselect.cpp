/*
 * Adds three component types to the shared registry, each under a string equal to its class name;
 * the template argument and string must stay paired.
 */
#include "game/islandselect/register_islandselect.hpp"

#include "engine/core/reflect.hpp"
#include "game/islandselect/islandStars.hpp"
#include "game/islandselect/selectMapLayout.hpp"
#include "game/islandselect/selectSceneControl.hpp"

void RegisterIslandSelectComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    r.Register<selectSceneControl>("selectSceneControl");
    r.Register<islandStars>("islandStars");
    r.Register<selectMapLayout>("selectMapLayout");
}
