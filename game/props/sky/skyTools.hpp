#pragma once
// Small pieces the sky props share.
#include "engine/core/engine.hpp"
#include "engine/render/draw.hpp"

namespace skyprops {
/// The level's helicopter object, or null outside a level or before the helicopter exists.
sky::GameObject* LevelHelicopterObject();
/// True when `other` belongs to an object tagged `tag`.
bool Tagged(const sky::Component* other, const char* tag);
/// The first component of `go` that has a colour (sprite, line, label), or null.
sky::Colored* ColoredOf(const sky::GameObject* go);
/// `v` made one unit long; a zero vector stays zero (a piece sitting on the puff's centre).
sky::Vec3 Normalised(const sky::Vec3& v);

/// A puff's spray when the helicopter flies through it: the visible puff `front` loses its tweens
/// and hides, the pieces under `all` show, each piece takes the puff's colour (unless a colour tween
/// already runs on it) and fades to clear white over `fade` seconds. Returns the puff's colour; the
/// caller moves the pieces.
sky::Color ShowSpray(sky::GameObject* front, sky::GameObject* all, float fade);
} // namespace skyprops
