#include "game/core/MgrResource.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/data.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/render/draw.hpp"

std::optional<std::string> MgrResource::PathOf(std::string_view objectName, ResourceRoot type) {
    static constexpr const char* kPrefixes[] = {"", "Jsons/", "Prefabs/", "Animations/", "Textures/", "Audios/"};
    const int t = static_cast<int>(type);
    if (t < 0 || t > 5) return std::nullopt;
    return std::string(kPrefixes[t]) + std::string(objectName);
}

std::optional<sky::AssetPath> MgrResource::Load(std::string_view objectName, ResourceRoot type) const {
    auto path = PathOf(objectName, type);
    if (!path || objectName.empty()) return std::nullopt;
    if (!sky::Resources::Instance().Exists(*path, sky::Resources::AssetExtensions())) return std::nullopt;
    return sky::AssetPath{*path};
}

std::shared_ptr<const sky::Json> MgrResource::LoadTemplate(std::string_view objectName, ResourceRoot type) const {
    auto path = PathOf(objectName, type);
    if (!path || objectName.empty()) return nullptr;
    std::string error;
    auto json = sky::Resources::Instance().LoadJson(*path, error);
    if (!json && !error.empty()) sky::Log::Warning(error);
    return json;
}

std::shared_ptr<sky::AudioClip> MgrResource::LoadAudioClip(std::string_view objectName, ResourceRoot type) const {
    auto path = PathOf(objectName, type);
    if (!path || objectName.empty()) return nullptr;
    sky::AudioSystem* audio = sky::AudioSystem::Find(GetEngine());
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
    if (sky::Engine* e = sky::Engine::Current())
        if (sky::AudioSystem* audio = sky::AudioSystem::Find(*e)) audio->ClearClips();
    sky::TextureCache::Instance().Clear();
}
