/*
 * Fills the shared component registry with the sea classes, pairing each C++ type with a string
 * key.
 */
#include "game/props/sea/register_sea.hpp"

#include "engine/core/reflect.hpp"
#include "game/props/sea/dolphinControl.hpp"
#include "game/props/sea/dolphinTrigger.hpp"
#include "game/props/sea/eyuControlScript.hpp"
#include "game/props/sea/fishScript.hpp"
#include "game/props/sea/hetunControl.hpp"
#include "game/props/sea/octopusShootControl.hpp"
#include "game/props/sea/seaBridScript.hpp"
#include "game/props/sea/seaStoneControlScript.hpp"
#include "game/props/sea/whaleControl.hpp"

// The keys are written out separately from the types, so renaming a class in code leaves its key
// alone, while editing a key cuts off data that uses the old one.
void RegisterSeaPropsComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    r.Register<dolphinControl>("dolphinControl");
    r.Register<dolphinTrigger>("dolphinTrigger");
    r.Register<fishScript>("fishScript");
    r.Register<whaleControl>("whaleControl");
    r.Register<octopusShootControl>("octopusShootControl");
    r.Register<eyuControlScript>("eyuControlScript");
    r.Register<hetunControl>("hetunControl");
    // The spelling of the key has to stay as it is for the same reason.
    r.Register<seaBridScript>("seaBridScript");
    r.Register<seaStoneControlScript>("seaStoneControlScript");
}
