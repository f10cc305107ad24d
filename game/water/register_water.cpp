/*
 * Enters five water component types in the shared component registry, pairing each class with a
 * text name.
 */
#include "game/water/register_water.hpp"

#include "engine/core/reflect.hpp"
#include "game/water/FloatingObject.hpp"
#include "game/water/ObjectFloating.hpp"
#include "game/water/Water.hpp"
#include "game/water/WaterDetector.hpp"
#include "game/water/jiechuhaimian.hpp"

void RegisterWaterComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    // Stored data refers to the string, not the C++ type, so a class can be renamed freely but its
    // string cannot.
    r.Register<Water>("Water");
    r.Register<FloatingObject>("FloatingObject");
    r.Register<WaterDetector>("WaterDetector");
    r.Register<ObjectFloating>("ObjectFloating");
    r.Register<jiechuhaimian>("jiechuhaimian");
}
