#pragma once
// The built-in resource folder by folder kind: callers pass a bare name and the kind of thing they
// want ("thunder" as AudioRoot is "Audios/thunder"). Used by the audio and template managers.
#include "engine/core/engine.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sky {
class AudioClip;
}

/// Folder kinds of the resource folder; Root takes the name as it is.
enum class ResourceRoot { Root = 0, JsonRoot = 1, PrefabRoot = 2, AnimationRoot = 3, TextureRoot = 4, AudioRoot = 5 };

class MgrResource : public sky::Component {
public:
    /// The resource path of `objectName` in folder `type` ("Audios/" + name), or nothing for a
    /// value outside the enumeration.
    static std::optional<std::string> PathOf(std::string_view objectName, ResourceRoot type);

    /// The asset at `type`'s folder + `objectName` when the built-in resource folder holds it (an
    /// archive mounted meanwhile does not count); nothing when it does not, or for `type` out of range.
    std::optional<sky::AssetPath> Load(std::string_view objectName, ResourceRoot type) const;
    /// Typed forms: a template's parsed data from the resource folder (null when absent; a damaged
    /// file is an error naming it), and a decoded audio clip (needs the audio system; a clip that
    /// exists but cannot be decoded is a warning naming the file).
    std::shared_ptr<const sky::Json> LoadTemplate(std::string_view objectName, ResourceRoot type) const;
    std::shared_ptr<sky::AudioClip> LoadAudioClip(std::string_view objectName, ResourceRoot type) const;

    /// Lets go of every cached asset that nothing in the scene holds any more: parsed data files,
    /// decoded clips and pictures (components that hold one keep it). Called around scene changes.
    static void UnloadUnusedAssets();
};
