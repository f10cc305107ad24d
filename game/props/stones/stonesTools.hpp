#pragma once
// Small helpers the stone, fruit and balloon props share: who the player is, the level's helicopter,
// the main camera, the balloon burst and the tap's world point.
#include "engine/core/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/input/gesture.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"

#include <vector>

namespace stones {

/// The layer the balloons sit on: a tap's ray looks at it alone.
constexpr int kBalloonLayer = 20;
/// The layer burst stones and dropped fruit move to, so they fall through the scenery.
constexpr int kDebrisLayer = 23;

inline bool IsPlayer(sky::Collider2D* other) { return other && other->Go().Tag() == "Player"; }
inline bool IsPlayer(sky::GameObject* go) { return go && go->Tag() == "Player"; }

/// The helicopter a collider belongs to (its own object or one above), or null.
inline helicopterMove* HelicopterOf(sky::GameObject* go) {
    if (!go) return nullptr;
    if (auto* h = go->GetComponent<helicopterMove>()) return h;
    return go->GetComponentInParent<helicopterMove>();
}

/// The level's helicopter, or null outside a level.
inline helicopterMove* LevelHelicopter() {
    ILevel* level = ILevel::Current();
    return level ? level->GetHelicopter().Get() : nullptr;
}

/// The world point on the play plane under a gesture's finger, as the level's main camera (or the
/// scene's main camera) shows it. False when there is no camera to look through.
bool TapWorldPoint(sky::Engine& engine, const sky::Gesture& g, sky::Vec2& out);

/// The collider on the balloon layer under a tap, or null.
sky::Collider2D* BalloonUnder(sky::Engine& engine, const sky::Gesture& g);

/// Bursts one balloon: its collider goes off, its animator plays "Boom", and its string (its first
/// child) falls: the string's pieces get gravity and the first piece's hinge lets go.
void BurstBalloon(sky::GameObject* balloon);

/// `go` is one of `list` (or a child of one of them); that one, else null.
sky::GameObject* OneOf(sky::GameObject* go, const std::vector<sky::Ref<sky::GameObject>>& list);

} // namespace stones
