/*
 * Turns an atlas description in JSON into a read-only UIAtlas and keeps loaded ones by path in a
 * cache shared by the whole program. Load looks in that cache first, then reads the JSON through
 * Resources and hands it to Parse, which gives up at the first fault with a message and a null
 * result. Only successful atlases are cached, so a path that failed is read again on the next
 * Load.
 */
#include "engine/ui/ui_atlas.hpp"

#include "engine/core/resources.hpp"
#include "engine/render/draw.hpp"

namespace sky {

namespace {
std::map<std::string, std::shared_ptr<const UIAtlas>>& Cache() {
    static std::map<std::string, std::shared_ptr<const UIAtlas>> cache;
    return cache;
}

// Accepts only an array of exactly `count` numbers, none negative; `count` may be at most 4, the
// length of `v`. `out` is written only on success, with the components past `count` set to zero.
bool ReadNumbers(const nlohmann::json& j, int count, Vec4& out) {
    if (!j.is_array() || static_cast<int>(j.size()) != count) return false;
    float v[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        if (!j[i].is_number()) return false;
        v[i] = j[i].get<float>();
        if (v[i] < 0) return false;
    }
    out = Vec4(v[0], v[1], v[2], v[3]);
    return true;
}
} // namespace

std::shared_ptr<const UIAtlas> UIAtlas::Parse(const nlohmann::json& j, const std::string& sourceName,
                                              std::string& error) {
    auto atlas = std::make_shared<UIAtlas>();
    atlas->source_ = sourceName;
    if (!j.is_object()) {
        error = sourceName + ": an atlas is an object with \"texture\" and \"sprites\"";
        return nullptr;
    }
    if (!j.contains("texture") || !j["texture"].is_string() || j["texture"].get<std::string>().empty()) {
        error = sourceName + ": \"texture\" must name the atlas picture";
        return nullptr;
    }
    atlas->texture_ = j["texture"].get<std::string>();
    if (j.contains("size")) {
        Vec4 s;
        if (!ReadNumbers(j["size"], 2, s) || s.x <= 0 || s.y <= 0) {
            error = sourceName + ": \"size\" must be [width, height] in pixels, both above zero";
            return nullptr;
        }
        atlas->size_ = Vec2(s.x, s.y);
    }
    if (!j.contains("sprites") || !j["sprites"].is_object()) {
        error = sourceName + ": \"sprites\" must be an object of named rectangles";
        return nullptr;
    }
    for (auto& [name, entry] : j["sprites"].items()) {
        UiAtlasSprite s;
        // A bare array is the rectangle itself; an object carries it under "rect" and may add a
        // border, which otherwise stays zero.
        const nlohmann::json* rect = &entry;
        if (entry.is_object()) {
            if (!entry.contains("rect")) {
                error = sourceName + ": sprite \"" + name + "\" has no \"rect\"";
                return nullptr;
            }
            rect = &entry["rect"];
            if (entry.contains("border") && !ReadNumbers(entry["border"], 4, s.border)) {
                error = sourceName + ": sprite \"" + name +
                        "\": \"border\" must be [left, bottom, right, top], none below zero";
                return nullptr;
            }
        }
        if (!ReadNumbers(*rect, 4, s.rect) || s.rect.z <= 0 || s.rect.w <= 0) {
            error = sourceName + ": sprite \"" + name +
                    "\": the rectangle must be [x, y, width, height] in pixels, width and height above zero";
            return nullptr;
        }
        // Opposite borders may meet but not overlap: in a sprite 40 wide, left 20 and right 20
        // pass, 20 and 21 fail.
        if (s.border.x + s.border.z > s.rect.z || s.border.y + s.border.w > s.rect.w) {
            error = sourceName + ": sprite \"" + name + "\": its borders are wider than the sprite";
            return nullptr;
        }
        // Checked only when the file gave a size, since otherwise the picture's extent is not
        // known here. In a picture 512 wide, x 500 with width 12 passes and width 13 fails.
        if (atlas->size_.x > 0 && (s.rect.x + s.rect.z > atlas->size_.x || s.rect.y + s.rect.w > atlas->size_.y)) {
            error = sourceName + ": sprite \"" + name + "\" reaches outside the picture";
            return nullptr;
        }
        atlas->sprites_[name] = s;
    }
    return atlas;
}

std::shared_ptr<const UIAtlas> UIAtlas::Load(const std::string& path, std::string& error) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string parseError;
    auto json = Resources::Instance().LoadJson(path, parseError);
    if (!json) {
        error = parseError.empty() ? "no atlas file \"" + path + "\"" : parseError;
        return nullptr;
    }
    auto atlas = Parse(*json, path, error);
    if (atlas) cache[path] = atlas;
    return atlas;
}

// Drops only the cache's own references; an atlas still held through a shared_ptr elsewhere lives
// on unchanged.
void UIAtlas::ClearCache() { Cache().clear(); }

Vec2 UIAtlas::PictureSize(TextureCache* cache) const {
    if (size_.x > 0) return size_;
    return cache ? cache->NaturalSize(texture_) : Vec2(0, 0);
}

// The result points into this atlas's map, so it must not outlive the atlas.
const UiAtlasSprite* UIAtlas::Find(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

} // namespace sky
