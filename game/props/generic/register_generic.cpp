/*
 * Ties the generic props behaviours to the strings they are created by, through the one shared
 * component registry.
 */
#include "game/props/generic/register_generic.hpp"

#include "engine/core/reflect.hpp"
#include "game/props/generic/AE_Audio.hpp"
#include "game/props/generic/ApplyCustomShader.hpp"
#include "game/props/generic/AutoAnimatorEnable.hpp"
#include "game/props/generic/Collider2DEvent.hpp"
#include "game/props/generic/DragObject.hpp"
#include "game/props/generic/DragRangeObject.hpp"
#include "game/props/generic/ParabolaF.hpp"
#include "game/props/generic/PolygonTerrain.hpp"
#include "game/props/generic/ProceduralInsert.hpp"
#include "game/props/generic/VisibleEvent.hpp"
#include "game/props/generic/VisibleRange.hpp"
#include "game/props/generic/repairSavePosition.hpp"
#include "game/props/generic/randomMove.hpp"

// The strings are looked up from data, so renaming a class must leave its string unchanged, or the
// levels that use it no longer find it. A new behaviour needs both its include above and a line
// here; the template argument requires the complete class, so a forward declaration is not enough.
void RegisterGenericPropsComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    r.Register<randomMove>("randomMove");
    r.Register<ParabolaF>("ParabolaF");
    r.Register<DragObject>("DragObject");
    r.Register<DragRangeObject>("DragRangeObject");
    r.Register<Collider2DEvent>("Collider2DEvent");
    r.Register<VisibleEvent>("VisibleEvent");
    r.Register<VisibleRange>("VisibleRange");
    r.Register<repairSavePosition>("repairSavePosition");
    r.Register<AutoAnimatorEnable>("AutoAnimatorEnable");
    r.Register<AE_Audio>("AE_Audio");
    r.Register<ApplyCustomShader>("ApplyCustomShader");
    r.Register<ProceduralInsert>("ProceduralInsert");
    r.Register<PolygonTerrain>("PolygonTerrain");
}
