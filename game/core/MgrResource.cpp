/*
 * Turns a folder kind and a bare name into a resource path, then checks for, parses or decodes
 * what lies there. PathOf is the shared first step, and the three loaders return an empty result
 * for a bad kind, an empty name or an absent asset. UnloadUnusedAssets clears the data, clip and
 * texture caches.
 */
#include "game/core/MgrResource.hpp"

#include "engine/core/json_read.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/data.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/render/draw.hpp"

#include <fstream>
#include <sstream>

std::optional<std::string> MgrResource::PathOf(std::string_view objectName, ResourceRoot type) {
    // Indexed by the enumerators' values, so the order must match ResourceRoot: AudioRoot is 5 and
    // picks "Audios/".
    static constexpr const char* kPrefixes[] = {"", "Jsons/", "Prefabs/", "Animations/", "Textures/", "Audios/"};
    const int t = static_cast<int>(type);
    // A cast can produce a value outside the enumeration, which would read past the table.
    if (t < 0 || t > 5) return std::nullopt;
    return std::string(kPrefixes[t]) + std::string(objectName);
}

std::optional<sky::AssetPath> MgrResource::Load(std::string_view objectName, ResourceRoot type) const {
    auto path = PathOf(objectName, type);
    if (!path || objectName.empty()) return std::nullopt;
    // The package's own folder only: an archive mounted for a level must not stand in for it.
    if (!sky::Resources::Instance().Resolve(*path, sky::Resources::AssetExtensions())) return std::nullopt;
    // The lookup only proves that the asset is there. The result keeps the folder and name, not
    // the file that was found.
    return sky::AssetPath{*path};
}

std::shared_ptr<const sky::Json> MgrResource::LoadTemplate(std::string_view objectName, ResourceRoot type) const {
    auto path = PathOf(objectName, type);
    if (!path || objectName.empty()) return nullptr;
    auto file = sky::Resources::Instance().Resolve(*path, {".json"});
    if (!file) return nullptr;
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that failed to open has its fail bit set without the end-of-file bit, and ends here.
    if (!in.good() && !in.eof()) {
        sky::Log::Error(file->string() + ": cannot be read");
        return nullptr;
    }
    std::string error;
    auto parsed = sky::ParseJsonText(text.str(), file->string(), error);
    if (!parsed) {
        sky::Log::Error(error);
        return nullptr;
    }
    return std::make_shared<const sky::Json>(std::move(*parsed));
}

std::shared_ptr<sky::AudioClip> MgrResource::LoadAudioClip(std::string_view objectName, ResourceRoot type) const {
    auto path = PathOf(objectName, type);
    if (!path || objectName.empty()) return nullptr;
    sky::AudioSystem* audio = sky::AudioSystem::Find(GetEngine());
    // An absent clip gives null without a message, while one that exists but fails to load is
    // warned about below.
    if (!audio || !audio->ClipExists(*path)) return nullptr;
    std::string error;
    auto clip = audio->TryLoadClip(*path, error);
    if (!clip) sky::Log::Warning(error);
    return clip;
}

void MgrResource::UnloadUnusedAssets() {
    // Nothing here is collected by a garbage collector: dropping the caches' own references frees
    // every asset that no live component still holds.
    sky::Resources::Instance().ClearCache();
    // Being static, this has no component to ask for its engine. With no current engine the clips
    // are skipped and the textures are still cleared.
    if (sky::Engine* e = sky::Engine::Current())
        if (sky::AudioSystem* audio = sky::AudioSystem::Find(*e)) audio->ClearClips();
    sky::TextureCache::Instance().Clear();
}
