/*
 * Ties each rope component class to a string key in the shared registry; a renamed class must keep
 * its key, or existing data files no longer match.
 */
#include "game/rope/register_rope.hpp"

#include "engine/core/reflect.hpp"
#include "game/rope/HingeJointExtract.hpp"
#include "game/rope/HingeJointMove.hpp"
#include "game/rope/HingeJointMoveOne.hpp"
#include "game/rope/Rope.hpp"
#include "game/rope/chainCollider.hpp"

void RegisterRopeComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    r.Register<HingeJointMove>("HingeJointMove");
    r.Register<HingeJointMoveOne>("HingeJointMoveOne");
    r.Register<HingeJointExtract>("HingeJointExtract");
    r.Register<Rope>("Rope");
    r.Register<chainCollider>("chainCollider");
}
