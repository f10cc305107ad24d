/*
 * Enters the component types of the fire props in the shared registry, each under a text name by
 * which data can ask for it.
 */
#include "game/props/fire/register_fire.hpp"

#include "engine/core/reflect.hpp"
#include "game/props/fire/fangpaotongInterval.hpp"
#include "game/props/fire/fangpaotongScript.hpp"
#include "game/props/fire/fireBallScript.hpp"
#include "game/props/fire/fireTrigger.hpp"
#include "game/props/fire/huoqiuScript.hpp"
#include "game/props/fire/injectionScript.hpp"
#include "game/props/fire/pubuDownScript.hpp"
#include "game/props/fire/pubuScript.hpp"
#include "game/props/fire/smallFireMoutainScirpt.hpp"
#include "game/props/fire/xiangfangshuanScript.hpp"

// The strings are keys that data files use, so they must stay as they are, spelling included, even
// if a class is renamed. A new prop type needs its own line here before data can name it.
void RegisterFirePropsComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    r.Register<huoqiuScript>("huoqiuScript");
    r.Register<fireBallScript>("fireBallScript");
    r.Register<smallFireMoutainScirpt>("smallFireMoutainScirpt");
    r.Register<fangpaotongInterval>("fangpaotongInterval");
    r.Register<fangpaotongScript>("fangpaotongScript");
    r.Register<xiangfangshuanScript>("xiangfangshuanScript");
    r.Register<injectionScript>("injectionScript");
    r.Register<pubuDownScript>("pubuDownScript");
    r.Register<pubuScript>("pubuScript");
    r.Register<fireTrigger>("fireTrigger");
}
