// Skeleton pictures come from the render piece's TextureCache unless a lookup was set.
#include "engine/render/draw.hpp"

namespace sky::anim {

TexturePtr DefaultTexture(const std::string& path, int pixelWidth, int pixelHeight) {
    return TextureCache::Instance().Get(path, pixelWidth, pixelHeight);
}

} // namespace sky::anim
