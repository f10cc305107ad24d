/*
 * Takes a picture's pixels from a ready surface or a producer to a texture of the SDL renderer,
 * counting bytes on the way. Prepare queues the producer on the worker pool; Upload collects the
 * result through TakeProduced, which waits for a queued job or produces on the spot if there is
 * none. Live textures sit in one list, which ReleaseAllUploads and ReleaseUploads walk. That list
 * and the counters have no lock, so texture objects belong to the render thread; only the job
 * queue is shared with the workers.
 */
#include "engine/render/gpu_texture.hpp"

#include "engine/core/log.hpp"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <thread>
#include <vector>

namespace sky {

namespace {
std::vector<GpuTexture*>& Live() {
    // Never destroyed: the caches that hold textures are themselves statics and may go later.
    static auto* live = new std::vector<GpuTexture*>;
    return *live;
}

// What the pictures hold and are about to hold (render thread only).
std::uint64_t g_drawnFrame = 0;
double g_drawnAt = 0;
std::int64_t g_uploaded = 0, g_peakUploaded = 0, g_pending = 0;

// Consumes `surface`: the caller must go on with the returned pointer only. Null passes through,
// and a failed conversion gives null with the original already freed.
SDL_Surface* ToArgb(SDL_Surface* surface) {
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    return surface;
}

// A few threads that make pictures. Jobs only read bytes they own and make surfaces; nothing of the
// renderer or the world is touched there.
class RasterWorkers {
public:
    RasterWorkers() {
        // Clamping comes before the subtraction because hardware_concurrency may return 0 when the
        // count is unknown: that gives 2 - 1 = 1 thread instead of an unsigned wrap, while 16
        // cores give 5 - 1 = 4.
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1; // 1..4, one core left
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { Work(); });
    }
    ~RasterWorkers() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join(); // the queue is emptied first: every future gets its value
    }
    std::shared_future<GpuTexture::Made> Run(GpuTexture::Producer fn) {
        std::packaged_task<GpuTexture::Made()> task(std::move(fn));
        // The future must be taken before the task is moved into the queue, where a worker may
        // pick it up at once.
        std::shared_future<GpuTexture::Made> f = task.get_future().share();
        {
            std::lock_guard lock(m_);
            queue_.push_back(std::move(task));
        }
        cv_.notify_one();
        return f;
    }

private:
    void Work() {
        for (;;) {
            std::packaged_task<GpuTexture::Made()> task;
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
                // Waking to an empty queue can only mean stop_, so jobs still queued at shutdown
                // run before the threads end.
                if (queue_.empty()) return;
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs outside the lock, so other workers can take jobs and Run can queue more
            // meanwhile.
            task();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::packaged_task<GpuTexture::Made()>> queue_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
};
} // namespace

std::shared_future<GpuTexture::Made> RunOnRasterWorker(GpuTexture::Producer fn) {
    static RasterWorkers workers;
    return workers.Run(std::move(fn));
}

GpuTexture::GpuTexture(SDL_Surface* surface, std::string source, bool missing)
    : source_(std::move(source)), missing_(missing) {
    surface_ = ToArgb(surface);
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
    slot_ = Live().size();
    Live().push_back(this);
}

GpuTexture::GpuTexture(int width, int height, std::string source, Producer producer)
    : source_(std::move(source)), width_(width), height_(height), producer_(std::move(producer)) {
    slot_ = Live().size();
    Live().push_back(this);
}

GpuTexture::~GpuTexture() {
    ReleaseUpload();
    // Waits for the job to finish: its surface has no other owner, and g_pending must fall by what
    // Prepare added.
    if (jobRunning_) {
        g_pending -= Bytes();
        if (SDL_Surface* s = job_.get().surface) SDL_FreeSurface(s);
    }
    if (surface_) SDL_FreeSurface(surface_);
    auto& live = Live();
    // Fills the gap with the last entry and corrects that entry's slot_, so removal needs no
    // search. If this texture is itself the last, the two assignments change nothing.
    live[slot_] = live.back();
    live[slot_]->slot_ = slot_;
    live.pop_back();
}

void GpuTexture::Prepare() {
    if (texture_ || surface_ || jobRunning_ || !producer_ || uploadFailed_) return;
    job_ = RunOnRasterWorker(producer_);
    jobRunning_ = true;
    g_pending += Bytes();
}

SDL_Surface* GpuTexture::TakeProduced() {
    Made made;
    if (jobRunning_) {
        made = job_.get();
        // get() copies a raw surface pointer out of the future, so this flag must fall here or the
        // destructor would free the same surface again.
        jobRunning_ = false;
        job_ = {};
        g_pending -= Bytes();
    } else if (producer_) {
        made = producer_();
    }
    if (!made.surface && !made.error.empty()) Log::Warning(made.error);
    return ToArgb(made.surface);
}

SDL_Surface* GpuTexture::Surface() {
    if (!surface_ && producer_) surface_ = TakeProduced();
    return surface_;
}

bool GpuTexture::HasPixels() const { return surface_ || texture_ || jobRunning_; }

void GpuTexture::MarkDrawn() {
    drawnFrame_ = g_drawnFrame;
    drawnAt_ = g_drawnAt;
}

SDL_Texture* GpuTexture::Upload(SDL_Renderer* renderer) {
    MarkDrawn();
    if (texture_ && owner_ == renderer) return texture_;
    // The upload belongs to another renderer and cannot be drawn with this one, so it is dropped
    // and made anew.
    if (texture_) ReleaseUpload();
    if (!renderer || uploadFailed_) return nullptr;
    if (!surface_ && producer_) surface_ = TakeProduced();
    if (!surface_) {
        uploadFailed_ = producer_ != nullptr; // its warning is given; do not make it again every frame
        return nullptr;
    }
    texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!texture_) {
        uploadFailed_ = true; // say it once, not every frame
        Log::Warning("cannot upload the picture \"" + source_ + "\": " + SDL_GetError());
        return nullptr;
    }
    owner_ = renderer;
    // width_ and height_ stay fixed after construction, so ReleaseUpload subtracts exactly what is
    // added here: a 256 x 128 picture counts 131072 bytes both times.
    g_uploaded += Bytes();
    g_peakUploaded = std::max(g_peakUploaded, g_uploaded);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    // A picture without a producer keeps its surface, the only source for uploading it to a later
    // renderer.
    if (producer_) {
        // The renderer has its own copy now; ours can be made again if a new renderer needs it.
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    return texture_;
}

void GpuTexture::ReleaseUpload() {
    if (texture_) {
        SDL_DestroyTexture(texture_);
        g_uploaded -= Bytes();
    }
    texture_ = nullptr;
    owner_ = nullptr;
    // Forgetting the failure lets the next Upload try again, for instance with a new renderer.
    uploadFailed_ = false;
}

void GpuTexture::ReleaseAllUploads() {
    for (GpuTexture* t : Live()) t->ReleaseUpload();
}

std::size_t GpuTexture::LiveCount() { return Live().size(); }

void GpuTexture::BeginDrawnFrame(double now) {
    ++g_drawnFrame;
    g_drawnAt = now;
}

std::int64_t GpuTexture::ReleaseUploads(std::int64_t keepBytes, double drawnBefore) {
    if (g_uploaded <= keepBytes) return 0;
    std::vector<GpuTexture*> idle;
    for (GpuTexture* t : Live())
        if (t->texture_ && t->producer_ && t->drawnFrame_ != g_drawnFrame && t->drawnAt_ <= drawnBefore)
            idle.push_back(t);
    // Longest undrawn first; slot_ settles ties so the order is definite. With 100 bytes uploaded,
    // 50 to keep and idle pictures of 30, 30 and 20, the first two go and the third stays, since
    // 40 is already within the limit.
    std::sort(idle.begin(), idle.end(), [](const GpuTexture* a, const GpuTexture* b) {
        return a->drawnFrame_ != b->drawnFrame_ ? a->drawnFrame_ < b->drawnFrame_ : a->slot_ < b->slot_;
    });
    std::int64_t released = 0;
    for (GpuTexture* t : idle) {
        if (g_uploaded <= keepBytes) break;
        released += t->Bytes();
        t->ReleaseUpload();
    }
    return released;
}

std::int64_t GpuTexture::UploadedBytes() { return g_uploaded; }
std::int64_t GpuTexture::PeakUploadedBytes() { return g_peakUploaded; }
// The peak restarts from what is uploaded now, not from zero, so it stays at or above the current
// total.
void GpuTexture::ResetPeakUploadedBytes() { g_peakUploaded = g_uploaded; }
std::int64_t GpuTexture::PendingBytes() { return g_pending; }

GpuTexture* AsGpu(const TexturePtr& t) { return t ? dynamic_cast<GpuTexture*>(t.get()) : nullptr; }

} // namespace sky
