/*
 * Rasterises SVG pictures with SDL_image and lists what would keep them from showing properly.
 * CheckTree gathers the files below a folder in path order and passes the bytes of each to
 * CheckSvg, which collects its findings in one Result. Bytes that are empty, not an SVG, not
 * loadable or without a size end the check at once; other problems let it go on, so one picture
 * can have several. The natural size must be known before the two test rasters, which are scaled
 * from it.
 */
#include "tools/artcheck/artcheck.hpp"

#include "engine/render/svg_gradients.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

namespace sky::artcheck {

namespace {

// Lets unique_ptr free surfaces with SDL's own function, so the early returns below leak nothing.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The stream reads straight from the string without copying it, so the string must outlive the
// stream. Each caller closes the stream itself.
SDL_RWops* Over(const std::string& bytes) { return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())); }

// Share of pixels whose alpha reaches `visibleAlpha`.
double Coverage(SDL_Surface* s, int visibleAlpha) {
    // RGBA32 puts the bytes in the order R, G, B, A on every platform, which is why alpha is at
    // offset 3 below. If the conversion fails, the picture counts as not drawn at all.
    Surface rgba(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) return 0;
    SDL_LockSurface(rgba.get());
    long drawn = 0;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are found through the pitch because SDL may pad them beyond width x 4 bytes.
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<long>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] >= visibleAlpha) ++drawn;
    }
    SDL_UnlockSurface(rgba.get());
    return static_cast<double>(drawn) / (static_cast<double>(rgba->w) * rgba->h);
}

// Elements and attributes the rasteriser ignores; finding one is a problem, not a style note.
struct Unsupported {
    const char* needle;
    const char* what;
};
// Needles are in lower case because they are searched for in lowered text, hence "<clippath". Each
// is a plain piece of text, so "<text" also finds "<textPath".
constexpr Unsupported kUnsupported[] = {
    {"<text", "text (convert it to paths or use a label)"},
    {"<image", "an embedded image"},
    {"<use", "<use> references"},
    {"<filter", "filters"},
    {"filter=", "filters"},
    {"<style", "a stylesheet (use fill/stroke attributes)"},
    {"<mask", "masks"},
    {"<clippath", "clip paths"},
    {"clip-path=", "clip paths"},
    {"<pattern", "patterns"},
    {"<foreignobject", "foreign objects"},
    {"<symbol", "symbols"},
};

std::string Lower(std::string s) {
    // The unsigned char matters: tolower is undefined for the negative values that bytes above 127
    // can have as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Percent(double v) {
    std::ostringstream o;
    // Three significant digits, so tiny shares stay readable: 0.0005 gives "0.05 %".
    o.precision(3);
    o << v * 100 << " %";
    return o.str();
}

} // namespace

Result CheckSvg(const std::string& file, const std::string& name, const Options& options) {
    // Exactly what the texture cache hands the rasteriser.
    const std::string bytes = sky::GradientsInPercent(file);
    Result r;
    r.name = name;
    auto problem = [&](const std::string& what) { r.problems.push_back(name + ": " + what); };
    if (bytes.empty()) {
        problem("is an empty file");
        return r;
    }
    {
        SDL_RWops* rw = Over(bytes);
        bool svg = IMG_isSVG(rw);
        SDL_RWclose(rw);
        if (!svg) {
            problem("is not an SVG");
            return r;
        }
    }
    std::string text = Lower(bytes);
    for (const auto& u : kUnsupported)
        if (text.find(u.needle) != std::string::npos) {
            std::string what = std::string("uses ") + u.what + ", which the game's rasteriser does not draw";
            // Several needles share a description, such as "<filter" and "filter="; comparing
            // whole messages reports each feature once.
            if (std::find(r.problems.begin(), r.problems.end(), name + ": " + what) == r.problems.end()) problem(what);
        }

    SDL_RWops* rw = Over(bytes);
    Surface natural(IMG_LoadSVG_RW(rw));
    SDL_RWclose(rw);
    if (!natural) {
        problem(std::string("does not load (") + IMG_GetError() + ")");
        return r;
    }
    r.naturalWidth = natural->w;
    r.naturalHeight = natural->h;
    if (natural->w <= 0 || natural->h <= 0) {
        problem("has no size (give it a viewBox, width and height)");
        return r;
    }
    // The texture cache asks for the longer side and keeps the viewBox's shape; so do we.
    auto raster = [&](int side, double& coverage, const char* label) -> Surface {
        // A 60 x 40 picture at side 512 has scale 8.53 and becomes 512 x 341; at side 48 it
        // becomes 48 x 32. The minimum of 1 keeps a very thin picture from rounding to a side of
        // 0.
        double scale = static_cast<double>(side) / std::max(natural->w, natural->h);
        int w = std::max(1, static_cast<int>(std::lround(natural->w * scale)));
        int h = std::max(1, static_cast<int>(std::lround(natural->h * scale)));
        SDL_RWops* io = Over(bytes);
        Surface s(IMG_LoadSizedSVG_RW(io, w, h));
        SDL_RWclose(io);
        if (!s) {
            problem(std::string("cannot be rasterised at ") + std::to_string(w) + "x" + std::to_string(h) + " (" +
                    IMG_GetError() + ")");
            return nullptr;
        }
        coverage = Coverage(s.get(), options.visibleAlpha);
        if (coverage < options.minCoverage)
            problem(std::string(label) + " raster (" + std::to_string(w) + "x" + std::to_string(h) +
                    ") is empty or see-through: " + Percent(coverage) + " of it is drawn");
        return s;
    };
    // If a raster cannot be made, its coverage stays 0 and the other size is still tried.
    raster(options.smallSide, r.smallCoverage, "small");
    raster(options.largeSide, r.largeCoverage, "large");
    return r;
}

std::vector<Result> CheckTree(const std::filesystem::path& root, const Options& options,
                              const std::filesystem::path& pngFolder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    // An error, such as a missing root, ends the loop and stays in ec for the check below. In that
    // case files already found are dropped and the single Result returned carries the error, so
    // the caller sees a failure and not an empty list.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && Lower(it->path().extension().string()) == ".svg") files.push_back(it->path());
    // Directory order is unspecified; sorting makes the results the same on each run.
    std::sort(files.begin(), files.end());
    std::vector<Result> out;
    if (ec) {
        Result r;
        r.name = root.string();
        r.problems.push_back(root.string() + ": cannot be read (" + ec.message() + ")");
        out.push_back(std::move(r));
        return out;
    }
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string name = fs::relative(f, root).generic_string();
        out.push_back(CheckSvg(bytes, name, options));
        // The natural width stays 0 when the bytes were empty, not an SVG or did not load, so
        // those get no PNG. A picture that loads but has problems can still get one.
        if (!pngFolder.empty() && out.back().naturalWidth > 0) {
            double scale = static_cast<double>(options.largeSide) / std::max(out.back().naturalWidth, out.back().naturalHeight);
            SDL_RWops* io = Over(bytes);
            Surface s(IMG_LoadSizedSVG_RW(io, std::max(1, static_cast<int>(std::lround(out.back().naturalWidth * scale))),
                                          std::max(1, static_cast<int>(std::lround(out.back().naturalHeight * scale)))));
            SDL_RWclose(io);
            if (s) {
                fs::path png = pngFolder / fs::relative(f, root);
                png.replace_extension(".png");
                // Pictures may lie in subfolders, and saving a PNG does not create the folders it
                // needs.
                fs::create_directories(png.parent_path(), ec);
                IMG_SavePNG(s.get(), png.string().c_str());
            }
        }
    }
    return out;
}

} // namespace sky::artcheck
