/*
 * Fills the shared component registry so that these types can be found by a string. One function
 * does all of it, with one Register call per type, and each string repeats its class name.
 */
#include "game/player/register_player.hpp"

#include "engine/core/reflect.hpp"
#include "game/player/ArrowMove.hpp"
#include "game/player/CameraFollow.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/GameController.hpp"
#include "game/player/MainCameraZuv.hpp"
#include "game/player/RotationTween.hpp"
#include "game/player/helicopterHandControl.hpp"
#include "game/player/helicopterMove.hpp"
#include "game/player/helicopterTurn.hpp"
#include "game/player/limitHeight.hpp"
#include "game/player/limitHelicopterEnd.hpp"

void RegisterPlayerComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    // Data files refer to the string, not the class. Renaming a class does no harm if its string
    // stays, but changing a string cuts off the data that uses it.
    r.Register<FingerHelper>("FingerHelper");
    r.Register<helicopterMove>("helicopterMove");
    r.Register<RotationTween>("RotationTween");
    r.Register<GameController>("GameController");
    r.Register<MainCameraZuv>("MainCameraZuv");
    r.Register<CameraFollow>("CameraFollow");
    r.Register<ArrowMove>("ArrowMove");
    r.Register<helicopterHandControl>("helicopterHandControl");
    r.Register<limitHeight>("limitHeight");
    r.Register<limitHelicopterEnd>("limitHelicopterEnd");
    r.Register<helicopterTurn>("helicopterTurn");
}
