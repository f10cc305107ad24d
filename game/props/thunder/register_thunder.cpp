/*
 * Fills the engine's component registry with the storm props, pairing each type with a string key
 * identical to its class name.
 */
#include "game/props/thunder/register_thunder.hpp"

#include "engine/core/reflect.hpp"
#include "game/props/thunder/bigLightning.hpp"
#include "game/props/thunder/bigLightningControl.hpp"
#include "game/props/thunder/elecBallMainScript.hpp"
#include "game/props/thunder/elecBallScript.hpp"
#include "game/props/thunder/impactLeft.hpp"
#include "game/props/thunder/impactRight.hpp"
#include "game/props/thunder/thunderCloud.hpp"
#include "game/props/thunder/thunderForce.hpp"
#include "game/props/thunder/thunderScript.hpp"

void RegisterThunderPropsComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    r.Register<thunderCloud>("thunderCloud");
    r.Register<thunderScript>("thunderScript");
    r.Register<thunderForce>("thunderForce");
    r.Register<bigLightningControl>("bigLightningControl");
    r.Register<bigLightning>("bigLightning");
    // The base impactBall is left out because its pure virtual methods make it abstract; only its
    // two concrete sides can be created.
    r.Register<impactLeft>("impactLeft");
    r.Register<impactRight>("impactRight");
    r.Register<elecBallMainScript>("elecBallMainScript");
    r.Register<elecBallScript>("elecBallScript");
}
