/*
 * Adds the snow prop classes one by one to the shared component registry, pairing each class with
 * a text name.
 */
#include "game/props/snow/register_snow.hpp"

#include "engine/core/reflect.hpp"
#include "game/props/snow/SnowManControl.hpp"
#include "game/props/snow/snowBall.hpp"
#include "game/props/snow/snowScenery.hpp"
#include "game/props/snow/xuehua.hpp"

void RegisterSnowPropsComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    // The string is the name data files use, so it must stay the same if the class is renamed.
    r.Register<createSnowScript>("createSnowScript");
    r.Register<snowPool>("snowPool");
    r.Register<snowBallAScript>("snowBallAScript");
    r.Register<throwSnowScript>("throwSnowScript");
    r.Register<xuehuaScript>("xuehuaScript");
    r.Register<SnowManControl>("SnowManControl");
    r.Register<snowHouseScript>("snowHouseScript");
    r.Register<snowCollison>("snowCollison");
}
