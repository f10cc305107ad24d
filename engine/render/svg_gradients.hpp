#pragma once
// The SVG rasteriser we draw with (SDL_image's) reads the coordinates of a gradient in the object's
// bounding box ("objectBoundingBox", the default) as user-space lengths when they are plain
// numbers: x2="1" ends the gradient one unit in, so a sky from orange down to cream comes out all
// cream. Percentages it reads right. Every picture passes through here before it is rasterised.
#include <string>
#include <string_view>

namespace sky {

/// `svg` with every plain-number coordinate of a bounding-box gradient (x1, y1, x2, y2 of a linear
/// one; cx, cy, r, fx, fy of a radial one) written as the same share in percent. Gradients in user
/// space, gradients that take their units from another by reference, values already in percent or
/// with a unit, and everything outside gradient tags are left as they are.
std::string GradientsInPercent(std::string_view svg);

} // namespace sky
