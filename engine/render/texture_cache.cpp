// Pictures by resource path: SVG rasterised at the size it is drawn (in steps), PNG as it is.
#include "engine/render/texture_cache_impl.hpp"

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/render/svg_gradients.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace sky {

namespace {

// The dot must come after the last slash: "art.v2/dino" has no extension of its own,
// "art/dino.png" has one.
bool HasOwnExtension(const std::string& path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// RWops over bytes we keep; nothing is copied.
SDL_RWops* Over(const std::string& bytes) {
    // The string must stay alive and unchanged until the caller has closed the stream with
    // SDL_RWclose.
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

// Reading the bytes as unsigned char keeps those from 0x80 up from being sign-extended into the
// hash. The result is part of the disk cache's file names, so changing this function leaves all
// rasters saved earlier unused.
std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The size an SVG's root element gives, read the way the rasteriser reads it (width and height in
// pixels, or the viewBox's when they are missing), without rasterising it. Anything else (units,
// percentages, no root) answers nothing and the caller asks the rasteriser.
std::optional<Vec2> SvgRootSize(const std::string& svg) {
    auto start = svg.find("<svg");
    if (start == std::string::npos) return std::nullopt;
    auto end = svg.find('>', start);
    if (end == std::string::npos) return std::nullopt;
    std::string root = svg.substr(start, end - start);
    auto attr = [&](const char* name) -> std::optional<std::string> {
        // The leading space keeps "width" from matching inside "stroke-width".
        std::string key = std::string(" ") + name + "=";
        for (std::size_t at = root.find(key); at != std::string::npos; at = root.find(key, at + 1)) {
            std::size_t q = at + key.size();
            if (q >= root.size() || (root[q] != '"' && root[q] != '\'')) continue;
            std::size_t close = root.find(root[q], q + 1);
            if (close == std::string::npos) return std::nullopt;
            return root.substr(q + 1, close - q - 1);
        }
        return std::nullopt;
    };
    auto number = [](const std::string& text) -> std::optional<float> {
        // "120px" gives 120, while "100%" and "10em" leave characters unread and give nothing.
        // Zero, negative and non-finite sizes are refused too, as callers divide by the result.
        std::string t = text;
        if (t.size() > 2 && t.compare(t.size() - 2, 2, "px") == 0) t.resize(t.size() - 2);
        char* rest = nullptr;
        float v = std::strtof(t.c_str(), &rest);
        if (rest == t.c_str() || *rest != '\0' || !std::isfinite(v) || v <= 0) return std::nullopt;
        return v;
    };
    std::optional<float> w, h;
    if (auto a = attr("width")) {
        // A width that is present but unreadable ends the search instead of falling back to the
        // viewBox, so the rasteriser decides what it means.
        if (!(w = number(*a))) return std::nullopt;
    }
    if (auto a = attr("height")) {
        if (!(h = number(*a))) return std::nullopt;
    }
    // Only the missing side comes from the viewBox: width="50" with viewBox="0 0 200 100" and no
    // height gives 50 x 100.
    if (!w || !h) {
        auto vb = attr("viewBox");
        if (!vb) return std::nullopt;
        std::string s = *vb;
        std::replace(s.begin(), s.end(), ',', ' ');
        std::istringstream in(s);
        float x, y, vw, vh;
        // Written as !(vw > 0) so that NaN is refused along with zero and negative sizes.
        if (!(in >> x >> y >> vw >> vh) || !(vw > 0) || !(vh > 0)) return std::nullopt;
        if (!w) w = vw;
        if (!h) h = vh;
    }
    return Vec2(*w, *h);
}

// ---- the disk cache: "<hash>-<w>x<h>.raster", a small header and the ARGB rows -------------------

constexpr char kMagic[8] = {'S', 'K', 'Y', 'R', 'A', 'S', 'T', '1'};

// The size is part of the name, so each raster size of a picture has its own file. Even with the
// longest possible ints the name takes 47 characters, well inside the buffer.
std::filesystem::path DiskName(const std::filesystem::path& folder, std::uint64_t hash, int w, int h) {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%dx%d.raster", static_cast<unsigned long long>(hash), w, h);
    return folder / name;
}

// nullptr means there is no usable file, and the producer in Raster then rasterises as if nothing
// had been saved. On success the caller owns the surface.
SDL_Surface* ReadRaster(const std::filesystem::path& file, int w, int h) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    char magic[8];
    std::int32_t size[2];
    if (!in.read(magic, 8) || std::memcmp(magic, kMagic, 8) != 0) return nullptr;
    // The header must agree with the size asked for before anything is allocated. The two ints are
    // stored in the machine's own byte order.
    if (!in.read(reinterpret_cast<char*>(size), sizeof size) || size[0] != w || size[1] != h) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    bool ok = true;
    // Read row by row because the file holds rows of exactly w * 4 bytes, while a surface's pitch
    // may be larger.
    for (int y = 0; y < h && ok; ++y)
        ok = static_cast<bool>(in.read(static_cast<char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                                       static_cast<std::streamsize>(w) * 4));
    if (!ok) { // cut short: not a raster of ours after all
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// A failure is silent and leaves no raster behind; the cost is only that the picture is rasterised
// again another time.
void WriteRaster(const std::filesystem::path& file, const SDL_Surface* s) {
    // Written beside its place and moved in, so a reader (another run) never sees half of it.
    std::ostringstream tmpName;
    // The thread id keeps two workers that write the same raster from sharing one temporary file.
    tmpName << file.string() << ".tmp" << std::this_thread::get_id();
    std::filesystem::path tmp = tmpName.str();
    {
        // The enclosing block ends the stream's life, so the file is flushed and closed before it
        // is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        std::int32_t size[2] = {s->w, s->h};
        out.write(kMagic, 8);
        out.write(reinterpret_cast<const char*>(size), sizeof size);
        for (int y = 0; y < s->h; ++y)
            out.write(static_cast<const char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                      static_cast<std::streamsize>(s->w) * 4);
        if (!out.good()) {
            // Closed first because some systems refuse to delete an open file.
            out.close();
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) std::filesystem::remove(tmp, ec);
}

// Takes over `s`: after a conversion the original is freed even when the conversion failed, and
// the result is then null. Callers must go on with the returned pointer only.
SDL_Surface* ToArgb(SDL_Surface* s) {
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = c;
    }
    return s;
}

// The rasteriser hands back RGBA bytes (SDL's ABGR8888) and the pictures are ARGB8888: red and
// blue swap places in the same buffer, instead of converting into a second raster-sized one on
// every worker at once. Any other format is converted.
SDL_Surface* ToArgbInPlace(SDL_Surface* s) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ABGR8888 || SDL_MUSTLOCK(s)) return ToArgb(s);
    // Allocated before any pixel changes, so if it fails ToArgb still gets an untouched surface to
    // convert.
    SDL_PixelFormat* argb = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    if (!argb) return ToArgb(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = row[x];
            // Alpha and green stay put while the lowest and third bytes trade places: 0xFF112233
            // becomes 0xFF332211.
            row[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
    }
    // Nothing has been blitted from the surface yet, so no blit mapping remembers the old format.
    SDL_FreeFormat(s->format);
    // The reference from SDL_AllocFormat passes to the surface, which releases it when it is
    // freed, so it is not freed here.
    s->format = argb;
    return s;
}

} // namespace

int SvgRasterStep(int pixels) {
    // 16, 24, 32, 48, 64, 96, ...: each step at most 1.5x the last, so a picture is never drawn
    // from a raster much smaller than it appears, and growing by a few pixels costs nothing.
    int step = 16;
    // For 40 pixels the loop passes 16 and its half step 24, then at 32 returns the half step 48.
    // For 50 even 48 is too small, so it ends at 64. Anything up to 16 gives 16, and
    // kMaxRasterSide caps the result.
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

// Reads and classifies a picture once and answers from entries_ afterwards. A PNG is decoded here,
// while an SVG keeps only its text and size and is rasterised later through Raster.
SdlTextureCache::Entry& SdlTextureCache::Load(const std::string& path) {
    auto it = entries_.find(path);
    if (it != entries_.end()) return it->second;
    // The entry exists before the file is read, so a failure is remembered too: a bad path warns
    // once and keeps its placeholder until Clear or Forget removes the entry.
    Entry& e = entries_[path];
    auto fail = [&](const std::string& why) -> Entry& {
        e.kind = Entry::Kind::Bad;
        Log::Warning("picture \"" + path + "\" " + why + "; drawing a placeholder");
        e.fixed = Placeholder(path);
        return e;
    };
    static const std::vector<std::string> pictureExtensions = {".svg", ".png"};
    std::optional<std::string> bytes =
        Resources::Instance().Read(path, HasOwnExtension(path) ? std::vector<std::string>{} : pictureExtensions);
    if (!bytes) return fail("not found");
    if (bytes->empty()) return fail("is an empty file");
    SDL_RWops* rw = Over(*bytes);
    // The content decides the kind, not the extension. Both checks put the stream back where it
    // was, so they can follow one another.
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
        e.fixed = std::make_shared<GpuTexture>(s, path, false);
        return e;
    }
    if (!svg) return fail("is neither SVG nor PNG");
    *bytes = GradientsInPercent(*bytes);
    // Runs after the gradients were rewritten, so the size, the hash and the kept bytes all
    // describe the text that is rasterised.
    std::optional<Vec2> size = SvgRootSize(*bytes);
    if (!size) {
        // Sizes in units we do not read: the rasteriser knows; its raster is thrown away.
        rw = Over(*bytes);
        SDL_Surface* s = IMG_LoadSVG_RW(rw);
        SDL_RWclose(rw);
        if (!s || s->w <= 0 || s->h <= 0) {
            if (s) SDL_FreeSurface(s);
            return fail(std::string("is a damaged SVG (") + (s ? "it has no size" : IMG_GetError()) + ")");
        }
        size = Vec2(s->w, s->h);
        SDL_FreeSurface(s);
    }
    e.kind = Entry::Kind::Svg;
    e.natural = *size;
    // Must come before the bytes are moved away below. An edited picture gets another hash and so
    // other file names on disk, which is why old rasters need no check for age.
    e.hash = Fnv1a(*bytes) ^ bytes->size();
    // Shared, because a raster's producer holds the bytes as well and may still need them after
    // the entry is erased.
    e.bytes = std::make_shared<const std::string>(std::move(*bytes));
    return e;
}

TexturePtr SdlTextureCache::Raster(const std::string& path, Entry& e, int side) {
    float longer = std::max(e.natural.x, e.natural.y);
    // The pixel caps, as longer sides for this picture's shape.
    float shape = std::min(e.natural.x, e.natural.y) / longer;
    // A raster with longer side n has n * n * shape pixels, so n is the root of pixels / shape.
    // For a 2:1 picture and 2,000,000 pixels that is sqrt(4,000,000) = 2000, a raster of 2000 x
    // 1000, unless kMaxRasterSide is lower.
    auto sideFor = [&](std::int64_t pixels) {
        return std::min(kMaxRasterSide, static_cast<int>(std::sqrt(static_cast<double>(pixels) / shape)));
    };
    int capSide = sideFor(kMaxRasterPixels);
    if (side > capSide) {
        // Warns once per entry, and only for the fixed cap; being reduced by the budget below is
        // not reported.
        if (!e.warnedCap) {
            e.warnedCap = true;
            Log::Warning("picture \"" + path + "\" is drawn " + std::to_string(side) +
                         " pixels across; it is rasterised at " + std::to_string(capSide) +
                         " (the largest raster is " + std::to_string(kMaxRasterPixels) + " pixels) and drawn scaled up");
        }
    }
    // Limited before the lookup, so different requests beyond the budget end at the same side and
    // share one raster.
    side = std::min(side, sideFor(budget_));
    auto found = e.rasters.find(side);
    if (found != e.rasters.end()) return found->second;
    float s = side / longer;
    // A natural size of 200 x 100 at side 96 gives a scale of 0.48 and a raster of 96 x 48. The
    // lower bound of 1 keeps very thin pictures from losing a whole dimension.
    int w = std::max(1, static_cast<int>(std::lround(e.natural.x * s)));
    int h = std::max(1, static_cast<int>(std::lround(e.natural.y * s)));
    std::filesystem::path disk = diskFolder_.empty() ? std::filesystem::path() : DiskName(diskFolder_, e.hash, w, h);
    // Everything is captured by value, with no reference to the cache or the entry, so the
    // producer can run after the entry is gone. The counter is shared for the same reason.
    auto producer = [bytes = e.bytes, w, h, disk, path, count = e.rasterisations]() -> GpuTexture::Made {
        // A raster found on disk returns before the counter is raised, so Rasterisations counts
        // real rasterising only.
        if (!disk.empty())
            if (SDL_Surface* cached = ReadRaster(disk, w, h)) return {cached, {}};
        SDL_RWops* rw = Over(*bytes);
        SDL_Surface* surf = ToArgbInPlace(IMG_LoadSizedSVG_RW(rw, w, h));
        SDL_RWclose(rw);
        if (!surf)
            return {nullptr, "picture \"" + path + "\" cannot be rasterised at " + std::to_string(w) + "x" +
                                 std::to_string(h) + ": " + IMG_GetError()};
        ++*count;
        if (!disk.empty()) WriteRaster(disk, surf);
        return {surf, {}};
    };
    TexturePtr t = std::make_shared<GpuTexture>(w, h, path, std::move(producer));
    e.rasters[side] = t;
    return t;
}

// Sizes of zero or less mean "not given". For a PNG or a placeholder the size is ignored, since
// one picture serves all requests.
TexturePtr SdlTextureCache::Get(const std::string& path, int pixelWidth, int pixelHeight) {
    if (path.empty()) return nullptr;
    Entry& e = Load(path);
    if (e.kind != Entry::Kind::Svg) return e.fixed;
    // The longer side decides the raster; the shape always follows the viewBox.
    float natW = e.natural.x, natH = e.natural.y;
    float scale = 0;
    // The larger scale wins, so the raster covers both requested sides. A natural 200 x 100 asked
    // for at 60 x 50 gives scales of 0.3 and 0.5; the longer side wants 100, is stepped up to 128,
    // and the raster is 128 x 64.
    if (pixelWidth > 0) scale = std::max(scale, pixelWidth / natW);
    if (pixelHeight > 0) scale = std::max(scale, pixelHeight / natH);
    float longer = std::max(natW, natH);
    // The natural size is used without stepping. The limit of 1e9, here and below, keeps the value
    // inside an int before the cast.
    if (scale <= 0) return Raster(path, e, static_cast<int>(std::ceil(std::min(longer, 1e9f)))); // its own size
    double want = std::ceil(static_cast<double>(longer) * scale);
    return Raster(path, e, SvgRasterStep(want >= 1e9 ? 1000000000 : static_cast<int>(want)));
}

// Nothing is cached: each call decodes again and the caller holds the only reference. An SVG is
// rasterised at its natural size. Unlike Get, a failure gives nullptr and not a placeholder.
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
    if (svg) {
        const std::string text =
            GradientsInPercent(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // This stream reads from `text`, so it is closed before the block ends and the string goes
        // away.
        SDL_RWops* fixed = Over(text);
        s = IMG_LoadSVG_RW(fixed);
        SDL_RWclose(fixed);
    }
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

// Loads the picture if it is not known yet, so this call can be the one that logs the warning for
// a bad path.
Vec2 SdlTextureCache::NaturalSize(const std::string& path) {
    if (path.empty()) return {0, 0};
    Entry& e = Load(path);
    return e.kind == Entry::Kind::Bad ? Vec2(0, 0) : e.natural;
}

int SdlTextureCache::Rasterisations(const std::string& path) const {
    auto it = entries_.find(path);
    return it == entries_.end() ? 0 : it->second.rasterisations->load();
}

// Counts SVG rasters only; PNGs and placeholders are kept in `fixed`.
std::size_t SdlTextureCache::RasterCount() const {
    std::size_t n = 0;
    for (auto& [path, e] : entries_) n += e.rasters.size();
    return n;
}

std::int64_t SdlTextureCache::RasterPixels() const {
    std::int64_t n = 0;
    for (auto& [path, e] : entries_)
        for (auto& [side, t] : e.rasters) n += static_cast<std::int64_t>(t->Width()) * t->Height();
    return n;
}

// Applies to later requests; rasters already made keep their size.
void SdlTextureCache::SetRasterBudget(std::int64_t pixels) {
    budget_ = std::clamp(pixels, kMinRasterBudget, kMaxRasterPixels);
}

void SdlTextureCache::Clear() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        // A use count of 1 means only the cache still holds the raster.
        std::erase_if(e.rasters, [](const auto& kv) { return kv.second.use_count() == 1; });
        // An entry stays while any of its pictures is in use, so asking for the same path and size
        // again still returns the same texture. erase gives the next iterator, so the loop steps
        // forward itself only for kept entries.
        bool held = !e.rasters.empty() || (e.fixed && e.fixed.use_count() > 1);
        if (held) ++it;
        else it = entries_.erase(it);
    }
}

// Drops the entry even while its pictures are in use; those live on with their holders. The next
// request reads the file again.
void SdlTextureCache::Forget(const std::string& path) { entries_.erase(path); }

void SdlTextureCache::SetDiskCacheFolder(const std::filesystem::path& folder) {
    // Cleared first, so an empty path or a folder that cannot be made leaves the disk cache off.
    // Textures made earlier keep the file path their producer captured.
    diskFolder_.clear();
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        Log::Warning("the picture cache folder " + folder.string() + " cannot be made (" + ec.message() +
                     "); pictures are rasterised at every start");
        return;
    }
    diskFolder_ = folder;
}

} // namespace sky
