// Pictures by resource path: SVG rasterised at the size it is drawn (in steps), PNG as it is.
#include "engine/render/texture_cache_impl.hpp"

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace sky {

namespace {

bool HasOwnExtension(const std::string& path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// RWops over bytes we keep; nothing is copied.
SDL_RWops* Over(const std::string& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

int SvgRasterStep(int pixels) {
    // 16, 24, 32, 48, 64, 96, ...: each step at most 1.5x the last, so a picture is never drawn
    // from a raster much smaller than it appears, and growing by a few pixels costs nothing.
    int step = 16;
    while (step < pixels && step < kMaxRasterSide) {
        int half = step + step / 2;
        if (half >= pixels) return std::min(half, kMaxRasterSide);
        step *= 2;
    }
    return std::min(step, kMaxRasterSide);
}

TextureCache& TextureCache::Instance() { return SdlTextureCache::Get(); }

SdlTextureCache& SdlTextureCache::Get() {
    static SdlTextureCache cache;
    return cache;
}

TexturePtr SdlTextureCache::Placeholder(const std::string& source) {
    // Magenta and black squares: impossible to mistake for art.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) {
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                px[y * (s->pitch / 4) + x] = ((x / 4 + y / 4) % 2) ? 0xFF000000u : 0xFFFF00FFu;
    }
    return std::make_shared<GpuTexture>(s, source, true);
}

SdlTextureCache::Entry& SdlTextureCache::Load(const std::string& path) {
    auto it = entries_.find(path);
    if (it != entries_.end()) return it->second;
    Entry& e = entries_[path];
    auto fail = [&](const std::string& why) -> Entry& {
        e.kind = Entry::Kind::Bad;
        Log::Warning("picture \"" + path + "\" " + why + "; drawing a placeholder");
        e.best = Placeholder(path);
        return e;
    };
    static const std::vector<std::string> pictureExtensions = {".svg", ".png"};
    std::optional<std::string> bytes =
        Resources::Instance().Read(path, HasOwnExtension(path) ? std::vector<std::string>{} : pictureExtensions);
    if (!bytes) return fail("not found");
    if (bytes->empty()) return fail("is an empty file");
    SDL_RWops* rw = Over(*bytes);
    bool png = IMG_isPNG(rw);
    bool svg = !png && IMG_isSVG(rw);
    SDL_RWclose(rw);
    if (png) {
        rw = Over(*bytes);
        SDL_Surface* s = IMG_LoadPNG_RW(rw);
        SDL_RWclose(rw);
        if (!s) return fail(std::string("is a damaged PNG (") + IMG_GetError() + ")");
        e.kind = Entry::Kind::Png;
        e.natural = Vec2(s->w, s->h);
        e.best = std::make_shared<GpuTexture>(s, path, false);
        return e;
    }
    if (!svg) return fail("is neither SVG nor PNG");
    rw = Over(*bytes);
    SDL_Surface* s = IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    if (!s || s->w <= 0 || s->h <= 0) {
        if (s) SDL_FreeSurface(s);
        return fail(std::string("is a damaged SVG (") + (s ? "it has no size" : IMG_GetError()) + ")");
    }
    e.kind = Entry::Kind::Svg;
    e.bytes = std::move(*bytes);
    e.natural = Vec2(s->w, s->h);
    e.bestSide = std::max(s->w, s->h);
    ++e.rasterisations;
    e.best = std::make_shared<GpuTexture>(s, path, false);
    return e;
}

TexturePtr SdlTextureCache::Get(const std::string& path, int pixelWidth, int pixelHeight) {
    if (path.empty()) return nullptr;
    Entry& e = Load(path);
    if (e.kind != Entry::Kind::Svg) return e.best;
    // The longer side decides the raster; the shape always follows the viewBox.
    float natW = e.natural.x, natH = e.natural.y;
    float scale = 0;
    if (pixelWidth > 0) scale = std::max(scale, pixelWidth / natW);
    if (pixelHeight > 0) scale = std::max(scale, pixelHeight / natH);
    if (scale <= 0) return e.best; // no size asked: what we have (at least the natural size)
    int wantSide = static_cast<int>(std::ceil(std::max(natW, natH) * scale));
    int side = SvgRasterStep(wantSide);
    if (side <= e.bestSide) return e.best;
    float s = side / std::max(natW, natH);
    int w = std::max(1, static_cast<int>(std::lround(natW * s)));
    int h = std::max(1, static_cast<int>(std::lround(natH * s)));
    SDL_RWops* rw = Over(e.bytes);
    SDL_Surface* surf = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!surf) {
        // Keep drawing the smaller raster rather than nothing; do not try this size again.
        Log::Warning("picture \"" + path + "\" cannot be rasterised at " + std::to_string(w) + "x" +
                     std::to_string(h) + ": " + IMG_GetError());
        e.bestSide = side;
        return e.best;
    }
    e.bestSide = side;
    ++e.rasterisations;
    e.best = std::make_shared<GpuTexture>(surf, path, false);
    return e.best;
}

TexturePtr SdlTextureCache::FromMemory(const std::string& name, const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) {
        Log::Warning("picture \"" + name + "\" is empty");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    bool png = IMG_isPNG(rw);
    bool svg = !png && IMG_isSVG(rw);
    SDL_Surface* s = nullptr;
    if (png) s = IMG_LoadPNG_RW(rw);
    else if (svg) s = IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    if (!png && !svg) {
        Log::Warning("picture \"" + name + "\" is neither SVG nor PNG");
        return nullptr;
    }
    if (!s || s->w <= 0 || s->h <= 0) {
        if (s) SDL_FreeSurface(s);
        Log::Warning("picture \"" + name + "\" is damaged (" + IMG_GetError() + ")");
        return nullptr;
    }
    return std::make_shared<GpuTexture>(s, name, false);
}

Vec2 SdlTextureCache::NaturalSize(const std::string& path) {
    if (path.empty()) return {0, 0};
    Entry& e = Load(path);
    return e.kind == Entry::Kind::Bad ? Vec2(0, 0) : e.natural;
}

int SdlTextureCache::Rasterisations(const std::string& path) const {
    auto it = entries_.find(path);
    return it == entries_.end() ? 0 : it->second.rasterisations;
}

void SdlTextureCache::Clear() { entries_.clear(); }

void SdlTextureCache::Forget(const std::string& path) { entries_.erase(path); }

} // namespace sky
