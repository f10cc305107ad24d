#pragma once
// Checks pictures the way the game will draw them: every SVG goes through SDL2_image (the same
// rasteriser the texture cache uses) at its natural size and at two drawn sizes, and must come out
// with something visible. It also flags SVG features that rasteriser silently skips (text, images,
// filters, stylesheets, masks ...), because a picture that leans on them looks fine in a browser
// and broken in the game.
#include <filesystem>
#include <string>
#include <vector>

namespace sky::artcheck {

struct Options {
    /// Longest side, in pixels, of the two test rasters: a phone-sized one and a large one.
    int smallSide = 48;
    int largeSide = 512;
    /// A pixel counts as drawn from this alpha (0..255) on.
    int visibleAlpha = 16;
    /// Share of drawn pixels a raster needs (0.001 = 0.1 %); below it the picture counts as empty.
    double minCoverage = 0.001;
};

struct Result {
    std::string name;                  // what the messages call the picture (its path)
    int naturalWidth = 0, naturalHeight = 0;
    double smallCoverage = 0, largeCoverage = 0; // share of drawn pixels at the two sizes
    std::vector<std::string> problems; // empty when the picture is fine
    bool Ok() const { return problems.empty(); }
};

/// Checks one SVG given as its bytes.
Result CheckSvg(const std::string& bytes, const std::string& name, const Options& options = {});

/// Checks every *.svg below `root` (sorted by path; names are relative to `root`). If `pngFolder`
/// is not empty, each large raster is also written there as a PNG (same relative path) to look at.
std::vector<Result> CheckTree(const std::filesystem::path& root, const Options& options = {},
                              const std::filesystem::path& pngFolder = {});

} // namespace sky::artcheck
