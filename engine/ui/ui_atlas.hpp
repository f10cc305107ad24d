#pragma once
// A picture holding many small UI pictures, with a JSON file naming their rectangles.
//
//   {"texture": "Textures/ui_sample/atlas.svg",
//    "size": [512, 256],                         (optional: the picture's natural size; asked of the
//                                                 renderer when left out)
//    "sprites": {"button": [x, y, w, h],          (pixels of the picture, origin top-left, y down)
//                "panel": {"rect": [x, y, w, h], "border": [left, bottom, right, top]}}}
//
// A border marks the edges that keep their size when a sliced sprite is stretched.
#include "engine/core/math.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace sky {

class TextureCache;

struct UiAtlasSprite {
    Vec4 rect{0, 0, 0, 0};   // x, y, width, height in picture pixels, y down
    Vec4 border{0, 0, 0, 0}; // left, bottom, right, top in picture pixels
};

class UIAtlas {
public:
    /// Parses an atlas file's content; nullptr with `error` naming `sourceName` and what was wrong.
    static std::shared_ptr<const UIAtlas> Parse(const nlohmann::json& j, const std::string& sourceName,
                                                std::string& error);
    /// The atlas at a resource path ("Textures/ui_sample/atlas" reads atlas.json), read once and kept.
    /// nullptr with `error` when it is missing or malformed.
    static std::shared_ptr<const UIAtlas> Load(const std::string& path, std::string& error);
    /// Forgets every loaded atlas (the files are read again on next use).
    static void ClearCache();

    const std::string& Source() const { return source_; }
    const std::string& TexturePath() const { return texture_; }
    /// The picture's natural size in pixels; asks `cache` when the file gave none (zero without one).
    Vec2 PictureSize(TextureCache* cache) const;
    const UiAtlasSprite* Find(const std::string& name) const;
    const std::map<std::string, UiAtlasSprite>& Sprites() const { return sprites_; }

private:
    std::string source_;
    std::string texture_;
    Vec2 size_{0, 0};
    std::map<std::string, UiAtlasSprite> sprites_;
};

} // namespace sky
