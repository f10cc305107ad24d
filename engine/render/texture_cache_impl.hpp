#pragma once
// Inside the render piece: the texture cache behind TextureCache::Instance().
#include "engine/render/gpu_texture.hpp"

#include <string>
#include <unordered_map>

namespace sky {

/// Largest side of an SVG raster, pixels (fits every renderer's texture limit we target).
inline constexpr int kMaxRasterSide = 4096;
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

    /// How many times the picture at `path` was rasterised (tests: a bigger draw re-rasterises).
    int Rasterisations(const std::string& path) const;
    static TexturePtr Placeholder(const std::string& source);

private:
    struct Entry {
        enum class Kind { Bad, Png, Svg } kind = Kind::Bad;
        std::string bytes;   // the SVG source, kept to rasterise again at a larger size
        Vec2 natural{0, 0};  // viewBox units or PNG pixels
        TexturePtr best;     // the largest raster so far (or the PNG, or the placeholder)
        int bestSide = 0;    // its longer side, pixels
        int rasterisations = 0;
    };
    Entry& Load(const std::string& path);
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace sky
