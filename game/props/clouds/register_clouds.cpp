/*
 * Fills the engine's component registry with the cloud props, pairing a string with a type. The
 * strings are separate from the class names, so renaming a class must not change the string that
 * data refers to.
 */
#include "game/props/clouds/register_clouds.hpp"

#include "engine/core/reflect.hpp"
#include "game/props/clouds/cloudDrift.hpp"
#include "game/props/clouds/cloudFace.hpp"
#include "game/props/clouds/rainClouds.hpp"

void RegisterCloudsPropsComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    r.Register<cloudMove>("cloudMove");
    r.Register<CloudSmartMove>("CloudSmartMove");
    r.Register<snowCloudScript>("snowCloudScript");
    r.Register<cloudSpriteScript>("cloudSpriteScript");
    r.Register<smallCloudBlow>("smallCloudBlow");
    r.Register<UFOControl>("UFOControl");
    r.Register<rainCloudDisappear>("rainCloudDisappear");
    r.Register<sadCloudShoot>("sadCloudShoot");
}
