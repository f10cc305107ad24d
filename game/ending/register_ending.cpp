/*
 * Adds four component types to the one shared component registry, each under a string equal to its
 * class name; a further type needs its own Register line.
 */
#include "game/ending/register_ending.hpp"

#include "engine/core/reflect.hpp"
#include "game/ending/endLogoControl.hpp"
#include "game/ending/endMainControl.hpp"
#include "game/ending/endScript.hpp"
#include "game/ending/endScreenFit.hpp"

void RegisterEndingComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    r.Register<endScript>("endScript");
    r.Register<endMainControl>("endMainControl");
    r.Register<endLogoControl>("endLogoControl");
    r.Register<endScreenFit>("endScreenFit");
}
