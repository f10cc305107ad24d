#pragma once
// What an Animator needs of a sprite to play a frame sequence on it. The render piece's
// SpriteRenderer can implement it by calling its own SetSprite; the Animator finds it with
// GetComponent<SpriteFrameTarget>() on its object, so any component deriving from it works.
#include <string>

namespace sky {

class SpriteFrameTarget {
public:
    virtual ~SpriteFrameTarget() = default;
    /// Shows the picture at `path` (a resource path, "Textures/sample/star_1.svg") from now on.
    /// Called when a frame sequence enters a state and each time its frame changes, not every frame.
    virtual void SetSpriteFrame(const std::string& path) = 0;
};

} // namespace sky
