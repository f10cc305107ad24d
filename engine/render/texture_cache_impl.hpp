#pragma once
// Inside the render piece: the texture cache behind TextureCache::Instance().
#include "engine/render/gpu_texture.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace sky {

/// Largest side of an SVG raster, pixels (fits every renderer's texture limit we target).
inline constexpr int kMaxRasterSide = 4096;
/// Largest SVG raster, pixels (32 MiB of ARGB). A picture drawn larger than this is drawn from a
/// raster of this size, scaled up: a sprite blown up far past the screen would otherwise take
/// gigabytes.
inline constexpr std::int64_t kMaxRasterPixels = 2048 * 4096;
/// The smallest budget SetRasterBudget takes, pixels (a full-HD screen).
inline constexpr std::int64_t kMinRasterBudget = 2048 * 1024;
/// The raster side an SVG drawn `pixels` wide (its longer side) is rasterised at.
int SvgRasterStep(int pixels);

class SdlTextureCache final : public TextureCache {
public:
    static SdlTextureCache& Get();

    TexturePtr Get(const std::string& path, int pixelWidth = 0, int pixelHeight = 0) override;
    TexturePtr FromMemory(const std::string& name, const std::vector<unsigned char>& bytes) override;
    Vec2 NaturalSize(const std::string& path) override;
    void Clear() override;
    void Forget(const std::string& path) override;
    void SetDiskCacheFolder(const std::filesystem::path& folder) override;

    /// How many times the picture at `path` was rasterised (from its SVG, not read from the disk
    /// cache) since it was first read.
    int Rasterisations(const std::string& path) const;
    /// Rasters the cache holds now, and their pixels (made or not yet made).
    std::size_t RasterCount() const;
    std::int64_t RasterPixels() const;
    /// Pixels a raster may have before it is drawn scaled up, without a warning (the render system
    /// sets twice its screen's pixels): no more of a picture than about a screen's worth is ever
    /// seen at once, so a sky drawn ten screens tall needs no raster ten screens tall. Clamped to
    /// kMinRasterBudget..kMaxRasterPixels; beyond kMaxRasterPixels a picture warns once.
    void SetRasterBudget(std::int64_t pixels);
    static TexturePtr Placeholder(const std::string& source);

private:
    struct Entry {
        enum class Kind { Bad, Png, Svg } kind = Kind::Bad;
        std::shared_ptr<const std::string> bytes; // the SVG source, for every raster size
        std::uint64_t hash = 0;                   // of the SVG source: the disk cache's key
        Vec2 natural{0, 0};                       // viewBox units or PNG pixels
        TexturePtr fixed;                         // the PNG, or the placeholder
        std::map<int, TexturePtr> rasters;        // by the raster's longer side
        std::shared_ptr<std::atomic<int>> rasterisations = std::make_shared<std::atomic<int>>(0);
        bool warnedCap = false;
    };
    Entry& Load(const std::string& path);
    TexturePtr Raster(const std::string& path, Entry& e, int side);
    std::unordered_map<std::string, Entry> entries_;
    std::filesystem::path diskFolder_;
    std::int64_t budget_ = kMaxRasterPixels;
};

} // namespace sky
