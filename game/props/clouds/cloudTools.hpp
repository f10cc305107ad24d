#pragma once
// Small pieces the cloud props share.
#include "engine/core/engine.hpp"

class audioControl;
class helicopterMove;

namespace clouds {
/// The level's helicopter, or null outside a level or before it exists.
helicopterMove* LevelHelicopter();
/// Hides the object of a cloud's looping sound and fades that sound out, one physics step at a
/// time, on `owner` (so the fade ends with the cloud). Does nothing without `control`.
void SilenceControlledSound(sky::Component& owner, audioControl* control);
/// True when `other` belongs to an object tagged `tag`.
bool Tagged(const sky::Component* other, const char* tag);
} // namespace clouds
