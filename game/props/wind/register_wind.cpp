/*
 * Adds the three wind components to the shared registry, each under a string equal to its class
 * name.
 */
#include "game/props/wind/register_wind.hpp"

#include "engine/core/reflect.hpp"
#include "game/props/wind/controlWindMill.hpp"
#include "game/props/wind/windScript.hpp"
#include "game/props/wind/windmill.hpp"

void RegisterWindPropsComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    r.Register<windScript>("windScript");
    r.Register<windmill>("windmill");
    r.Register<controlWindMill>("controlWindMill");
}
