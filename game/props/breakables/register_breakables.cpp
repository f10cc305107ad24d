/*
 * Enters the breakable components in the one shared ComponentRegistry, the instance that
 * Instance() returns.
 */
#include "game/props/breakables/register_breakables.hpp"

#include "engine/core/reflect.hpp"
#include "game/props/breakables/SceneDestory.hpp"
#include "game/props/breakables/destoryAdv.hpp"
#include "game/props/breakables/destoryHouse.hpp"
#include "game/props/breakables/destoryObjecty.hpp"
#include "game/props/breakables/destoryObjectyAddFroce.hpp"
#include "game/props/breakables/shakeDestory.hpp"

void RegisterBreakablesPropsComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    // The string is the name the type is looked up by in data, so it has to stay the same even if
    // the class is renamed.
    r.Register<destoryHouse>("destoryHouse");
    r.Register<destoryObjecty>("destoryObjecty");
    r.Register<destoryAdv>("destoryAdv");
    r.Register<shakeDestory>("shakeDestory");
    r.Register<destoryObjectyAddFroce>("destoryObjectyAddFroce");
    r.Register<SceneDestory>("SceneDestory");
}
