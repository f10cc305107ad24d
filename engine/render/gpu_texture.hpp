#pragma once
// Inside the render piece: the one Texture implementation. A picture's size is known at once; its
// pixels are either given (a decoded PNG, baked text, the placeholder) or made on demand by a
// producer (an SVG raster), on a worker thread when the render system asks ahead (Prepare) or on
// the render thread when it is first drawn. Uploaded to the SDL renderer the first time it is
// drawn; after an upload a produced picture lets its pixels go (the producer can make them again),
// so a picture is held once, by the renderer. When the renderer goes away every upload is dropped.
// A produced picture's upload may also be let go while it is not drawn (ReleaseUploads): holding a
// picture costs nothing then, and drawing it again makes it again.
#include "engine/render/draw.hpp"

#include <cstdint>
#include <functional>
#include <future>
#include <mutex>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace sky {

class GpuTexture final : public Texture {
public:
    /// What a producer made: an ARGB8888 surface of the announced size, or nullptr and why.
    struct Made {
        SDL_Surface* surface = nullptr;
        std::string error;
    };
    /// Makes the pixels. Runs on a worker thread or the render thread: it must not touch the
    /// renderer, the world or the log (its error is logged on the render thread).
    using Producer = std::function<Made()>;

    /// Takes ownership of `surface` (converted to 32-bit ARGB if it is not already).
    GpuTexture(SDL_Surface* surface, std::string source, bool missing);
    /// Pixels made by `producer` when first needed; `width` x `height` is what it will make.
    GpuTexture(int width, int height, std::string source, Producer producer);
    ~GpuTexture() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Missing() const override { return missing_; }
    const std::string& Source() const override { return source_; }

    /// Starts making the pixels on a worker thread if they are needed and not there yet (the
    /// render system calls it for every picture of a frame before it uploads any).
    void Prepare();
    /// The uploaded texture for `renderer` (uploads on first use); nullptr if the upload failed.
    SDL_Texture* Upload(SDL_Renderer* renderer);
    /// The pixels, made now if needed (text baking copies runs from them). Stays until ReleaseUpload
    /// or the next upload.
    SDL_Surface* Surface();
    void ReleaseUpload();
    /// Counts the picture as drawn in the current drawn frame (before its upload, so letting go of
    /// idle pictures leaves it alone).
    void MarkDrawn();
    /// True once the pixels exist or an upload holds them (tests: nothing is rasterised unasked).
    bool HasPixels() const;

    /// Drops the uploads of every live texture (the renderer is about to be destroyed).
    static void ReleaseAllUploads();
    static std::size_t LiveCount();

    /// Starts a drawn frame: what is uploaded from now on counts as drawn at `now` (unscaled
    /// seconds). The render system calls it before a frame's first upload.
    static void BeginDrawnFrame(double now);
    /// Lets go of the uploads of produced pictures (SVG rasters; not PNGs or text, which could not
    /// be made again) that were not drawn in this drawn frame nor after `drawnAfter`, the least
    /// recently drawn first, until every upload together is at most `keepBytes`. Returns the bytes
    /// let go. Such a picture stays valid: the next draw makes it again.
    static std::int64_t ReleaseUploads(std::int64_t keepBytes, double drawnAfter);
    /// Bytes of pixels uploaded to the renderer now (4 a pixel), and the most since ResetPeak.
    static std::int64_t UploadedBytes();
    static std::int64_t PeakUploadedBytes();
    static void ResetPeakUploadedBytes();
    /// Bytes of pixels asked of the workers and not yet uploaded (made ahead of their upload).
    static std::int64_t PendingBytes();

private:
    SDL_Surface* TakeProduced(); // waits for a running job, or produces here
    std::int64_t Bytes() const { return static_cast<std::int64_t>(width_) * height_ * 4; }
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    std::string source_;
    int width_ = 0, height_ = 0;
    bool missing_ = false;
    bool uploadFailed_ = false;
    Producer producer_;
    std::shared_future<Made> job_;
    bool jobRunning_ = false;
    std::size_t slot_ = 0;
    std::uint64_t drawnFrame_ = 0; // the drawn frame of its last upload or draw
    double drawnAt_ = 0;           // unscaled seconds of that frame
};

/// The GpuTexture behind a Texture pointer (every Texture of the engine is one); nullptr otherwise.
GpuTexture* AsGpu(const TexturePtr& t);

/// Runs `fn` on one of the render piece's worker threads (a few, started on first use).
std::shared_future<GpuTexture::Made> RunOnRasterWorker(GpuTexture::Producer fn);

} // namespace sky
