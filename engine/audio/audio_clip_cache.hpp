#pragma once
// Clips by resource path ("Audios/thunder"), each decoded once. The resource folder is the one the
// caller gives (the game's assets/); further folders are searched after it (the build writes its
// generated sounds into one). A path without an extension tries .wav, then .ogg.
//
// The game's cache (AudioSystem's) looks through sky::Resources instead, so clips come from the
// same resource folder and overlays as every other asset.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class AudioClip;
class AudioDevice;

class AudioClipCache {
public:
    /// Clips for `device` (the open device if null) found under `resourceFolder`.
    explicit AudioClipCache(std::filesystem::path resourceFolder, AudioDevice* device = nullptr);

    /// Finds the file of a resource path (already checked to stay inside the resource folder);
    /// `extensions` are tried, in order, for a path without one.
    using Finder = std::function<std::optional<std::filesystem::path>(
        const std::string& path, const std::vector<std::string>& extensions)>;
    /// Clips for `device` found by `finder`; `where` names the places it looks, for error messages.
    AudioClipCache(Finder finder, std::string where, AudioDevice* device = nullptr);
    /// Clips found through the game's resource folder and its overlays (sky::Resources).
    static AudioClipCache FromResources(AudioDevice* device = nullptr);

    void AddFolder(std::filesystem::path folder);

    /// The clip, decoded on first use. A missing or unreadable clip logs one error naming the
    /// path and returns null; nothing is cached for it, so a later call tries again.
    std::shared_ptr<AudioClip> Load(std::string_view path);
    /// As Load, but the reason goes to `error` instead of the log.
    std::shared_ptr<AudioClip> TryLoad(std::string_view path, std::string& error);
    /// Whether a file exists for `path` (without decoding it).
    bool Exists(std::string_view path) const;

    /// Forgets every clip; voices that still hold one keep it until they let go.
    void Clear() { clips_.clear(); }
    std::size_t Size() const { return clips_.size(); }

private:
    std::filesystem::path Resolve(std::string_view path, std::string& error) const;

    std::vector<std::filesystem::path> folders_;
    Finder finder_;
    std::string where_;
    AudioDevice* device_;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
};

} // namespace sky
