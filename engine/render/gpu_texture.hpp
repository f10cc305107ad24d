#pragma once
// Inside the render piece: the one Texture implementation. A picture is decoded into a surface at
// once (so its size is known without a renderer) and uploaded to the SDL renderer the first time
// it is drawn. When the renderer goes away every upload is dropped; the surfaces stay, so a new
// renderer can upload them again.
#include "engine/render/draw.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace sky {

class GpuTexture final : public Texture {
public:
    /// Takes ownership of `surface` (converted to 32-bit ARGB if it is not already).
    GpuTexture(SDL_Surface* surface, std::string source, bool missing);
    ~GpuTexture() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Missing() const override { return missing_; }
    const std::string& Source() const override { return source_; }

    /// The uploaded texture for `renderer` (uploads on first use); nullptr if the upload failed.
    SDL_Texture* Upload(SDL_Renderer* renderer);
    SDL_Surface* Surface() const { return surface_; }
    void ReleaseUpload();

    /// Drops the uploads of every live texture (the renderer is about to be destroyed).
    static void ReleaseAllUploads();
    static std::size_t LiveCount();

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    std::string source_;
    int width_ = 0, height_ = 0;
    bool missing_ = false;
    bool uploadFailed_ = false;
    std::size_t slot_ = 0;
};

/// The GpuTexture behind a Texture pointer (every Texture of the engine is one); nullptr otherwise.
GpuTexture* AsGpu(const TexturePtr& t);

} // namespace sky
