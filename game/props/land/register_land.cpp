/*
 * Adds the land props to the shared component registry in one call, pairing each class with a
 * string key.
 */
#include "game/props/land/register_land.hpp"

#include "engine/core/reflect.hpp"
#include "game/props/land/SpriteAnimation.hpp"
#include "game/props/land/bearControl.hpp"
#include "game/props/land/bearShootControl.hpp"
#include "game/props/land/bridScript.hpp"
#include "game/props/land/createAmmoScript.hpp"
#include "game/props/land/fayaScript.hpp"
#include "game/props/land/spriteScript.hpp"

void RegisterLandPropsComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    r.Register<bearControl>("bearControl");
    // No include above is named after this type, so its declaration has to arrive through one of
    // the other headers.
    r.Register<bearShootArea>("bearShootArea");
    r.Register<bearShootControl>("bearShootControl");
    r.Register<createAmmoScript>("createAmmoScript");
    r.Register<bridScript>("bridScript");
    r.Register<spriteScript>("spriteScript");
    r.Register<fayaScript>("fayaScript");
    r.Register<SpriteAnimation>("SpriteAnimation");
}
