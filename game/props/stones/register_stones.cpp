/*
 * Ties the stone, fruit, sand and balloon classes to the strings the component registry knows them
 * by.
 */
#include "game/props/stones/register_stones.hpp"

#include "engine/core/reflect.hpp"
#include "game/props/stones/StoneScript.hpp"
#include "game/props/stones/fruitScript.hpp"
#include "game/props/stones/qiqiuScript.hpp"
#include "game/props/stones/sandScript.hpp"

void RegisterStonesPropsComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    // The strings are the names used in the data files, odd spellings such as centerStroneScript
    // included, so renaming a class must leave its string as it is.
    r.Register<StoneScript>("StoneScript");
    r.Register<centerStroneScript>("centerStroneScript");
    r.Register<topStoneTrigger>("topStoneTrigger");
    r.Register<fruitNewScript>("fruitNewScript");
    r.Register<fruitScript>("fruitScript");
    r.Register<sandScript>("sandScript");
    r.Register<broadScript>("broadScript");
    r.Register<bubblebaozha>("bubblebaozha");
    r.Register<qiqiuScript>("qiqiuScript");
    r.Register<newqiqiuScript>("newqiqiuScript");
    r.Register<newqiqiuSeeScript>("newqiqiuSeeScript");
}
