/*
 * Adds the menu's component types to the engine's shared registry, pairing each class with a
 * string name.
 */
#include "game/menu/register_menu.hpp"

#include "engine/core/reflect.hpp"
#include "game/menu/Home.hpp"
#include "game/menu/PulseScale.hpp"
#include "game/menu/SplashScreen.hpp"
#include "game/menu/buttonControl.hpp"
#include "game/menu/logoMain.hpp"
#include "game/menu/selectHelicopter.hpp"
#include "game/menu/titleControl.hpp"

void RegisterMenuComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    // These strings are what data files refer to, so renaming one breaks the scenes that use it.
    r.Register<SplashScreen>("SplashScreen");
    r.Register<logoMain>("logoMain");
    r.Register<titleControl>("titleControl");
    r.Register<buttonControl>("buttonControl");
    r.Register<PulseScale>("PulseScale");
    r.Register<Home>("Home");
    r.Register<selectHelicopter>("selectHelicopter");
}
