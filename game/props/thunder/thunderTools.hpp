#pragma once
// Small helpers the storm hazards share: who the touching helicopter is, where routines that must
// outlive a hazard run, and the level's touch helper.
#include "engine/core/engine.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"

namespace thunder {

/// The helicopter a collider belongs to (its own object or one above), or null.
inline helicopterMove* HelicopterOf(sky::GameObject* go) {
    if (!go) return nullptr;
    if (auto* h = go->GetComponent<helicopterMove>()) return h;
    return go->GetComponentInParent<helicopterMove>();
}

/// True when the collider's object carries `tag`.
inline bool Tagged(sky::Collider2D* other, const char* tag);

/// Routines that must outlive the hazard run on the level; outside a level on the hazard itself.
inline sky::Component* Host(sky::Component* self) {
    if (ILevel* level = ILevel::Current())
        if (sky::Component* host = level->RoutineHost()) return host;
    return self;
}

/// The level's touch helper, else the one the helicopter was handed; null outside a level.
inline FingerHelper* Finger(helicopterMove* heli) {
    if (ILevel* level = ILevel::Current())
        if (FingerHelper* f = level->GetFingerHelper().Get()) return f;
    return heli ? heli->fingerHelper.Get() : nullptr;
}

/// Starts the helicopter's electric shock on `runner` (the helicopter itself when null). The shock
/// ignores a second start while one plays, so a hazard may start it freely.
inline void Shock(helicopterMove* heli, sky::Component* runner = nullptr) {
    if (!heli) return;
    (runner ? runner : heli)->StartRoutine(heli->showElect());
}

} // namespace thunder

#include "engine/physics/collider2d.hpp"
inline bool thunder::Tagged(sky::Collider2D* other, const char* tag) {
    return other && other->GetGameObject() && other->GetGameObject()->CompareTag(tag);
}
