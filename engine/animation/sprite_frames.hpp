#pragma once
// What an Animator needs of a sprite to play a frame sequence on it: SpriteFrameTarget, declared
// with the other drawing contracts in engine/render/draw.hpp (the SpriteRenderer implements it).
// The Animator finds it with GetComponent<SpriteFrameTarget>() on its object.
#include "engine/render/draw.hpp"
