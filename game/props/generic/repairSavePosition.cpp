/*
 * Keeps an object at its target's position, leaving rotation alone; without a target nothing
 * moves.
 */
#include "game/props/generic/repairSavePosition.hpp"

void repairSavePosition::Reflect(sky::FieldList<repairSavePosition>& f) { f.Field("tar", &repairSavePosition::tar); }

void repairSavePosition::LateUpdate() {
    if (auto* t = tar.Get()) GetTransform().SetPosition(t->GetTransform().Position());
}
