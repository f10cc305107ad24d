#include "engine/render/gpu_texture.hpp"

#include "engine/core/log.hpp"

#include <SDL.h>

#include <vector>

namespace sky {

namespace {
std::vector<GpuTexture*>& Live() {
    // Never destroyed: the caches that hold textures are themselves statics and may go later.
    static auto* live = new std::vector<GpuTexture*>;
    return *live;
}
} // namespace

GpuTexture::GpuTexture(SDL_Surface* surface, std::string source, bool missing)
    : source_(std::move(source)), missing_(missing) {
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    surface_ = surface;
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
    slot_ = Live().size();
    Live().push_back(this);
}

GpuTexture::~GpuTexture() {
    ReleaseUpload();
    if (surface_) SDL_FreeSurface(surface_);
    auto& live = Live();
    live[slot_] = live.back();
    live[slot_]->slot_ = slot_;
    live.pop_back();
}

SDL_Texture* GpuTexture::Upload(SDL_Renderer* renderer) {
    if (texture_ && owner_ == renderer) return texture_;
    if (texture_) ReleaseUpload();
    if (!surface_ || !renderer || uploadFailed_) return nullptr;
    texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!texture_) {
        uploadFailed_ = true; // say it once, not every frame
        Log::Warning("cannot upload the picture \"" + source_ + "\": " + SDL_GetError());
        return nullptr;
    }
    owner_ = renderer;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    return texture_;
}

void GpuTexture::ReleaseUpload() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    owner_ = nullptr;
    uploadFailed_ = false;
}

void GpuTexture::ReleaseAllUploads() {
    for (GpuTexture* t : Live()) t->ReleaseUpload();
}

std::size_t GpuTexture::LiveCount() { return Live().size(); }

GpuTexture* AsGpu(const TexturePtr& t) { return t ? dynamic_cast<GpuTexture*>(t.get()) : nullptr; }

} // namespace sky
