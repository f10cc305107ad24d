/*
 * Adds six sky prop classes to the shared component registry. Each name is a separate string, so
 * renaming a class does not change the name it is registered under.
 */
#include "game/props/sky/register_sky.hpp"

#include "engine/core/reflect.hpp"
#include "game/props/sky/createSmoke.hpp"
#include "game/props/sky/rainBowCloud.hpp"
#include "game/props/sky/rainBowCreateCloud.hpp"
#include "game/props/sky/shootStar.hpp"
#include "game/props/sky/smokeInt.hpp"
#include "game/props/sky/starTween.hpp"

void RegisterSkyPropsComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    r.Register<rainBowCreateCloud>("rainBowCreateCloud");
    r.Register<rainBowCloud>("rainBowCloud");
    r.Register<createSmoke>("createSmoke");
    r.Register<smokeInt>("smokeInt");
    r.Register<shootStar>("shootStar");
    r.Register<starTween>("starTween");
}
