/*
 * Maps resource paths to decoded clips. TryLoad looks for the path among the cached clips, then
 * resolves it to a file, then looks for a clip already decoded from that file, and only then
 * decodes. Resolving uses the finder when there is one, otherwise the folders in the order they
 * were added. A failed load stores nothing.
 */
#include "engine/audio/audio_clip_cache.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace sky {
namespace {
const char* const kExtensions[] = {".wav", ".ogg"};
} // namespace

AudioClipCache::AudioClipCache(Finder finder, std::string where, AudioDevice* device)
    : finder_(std::move(finder)), where_(std::move(where)), device_(device ? device : AudioDevice::Current()) {}

AudioClipCache AudioClipCache::FromResources(AudioDevice* device) {
    return AudioClipCache(
        [](const std::string& path, const std::vector<std::string>& extensions) {
            return Resources::Instance().Resolve(path, extensions);
        },
        "the resource folder and its overlays", device);
}

AudioClipCache::AudioClipCache(std::filesystem::path resourceFolder, AudioDevice* device)
    : device_(device ? device : AudioDevice::Current()) {
    folders_.push_back(std::move(resourceFolder));
}

void AudioClipCache::AddFolder(std::filesystem::path folder) { folders_.push_back(std::move(folder)); }

std::filesystem::path AudioClipCache::Resolve(std::string_view path, std::string& error) const {
    const std::filesystem::path rel(path);
    // An absolute path has to be refused here because folder / rel would drop the folder and use
    // rel alone. The parts are compared whole, so "a..b" passes, while "a/../b" is refused
    // although it would stay inside.
    bool escapes = path.empty() || rel.is_absolute() || path.find('\\') != std::string_view::npos;
    for (const auto& part : rel)
        if (part == "..") escapes = true;
    if (escapes) {
        error = "'" + std::string(path) + "' is not a path inside the resource folder";
        return {};
    }
    if (finder_) {
        if (auto found = finder_(std::string(path), {kExtensions[0], kExtensions[1]})) return *found;
        error = "no audio clip '" + std::string(path) + "' in " + where_ +
                (rel.has_extension() ? "" : " (tried .wav and .ogg)");
        return {};
    }
    std::error_code ec;
    for (const auto& folder : folders_) {
        const auto base = folder / rel;
        if (rel.has_extension() && std::filesystem::is_regular_file(base, ec)) return base;
        // The extension is appended, not replaced, and this is tried for paths that have one too:
        // "Audios/step.1" finds "Audios/step.1.wav". All spellings are tried in one folder before
        // the next, so an .ogg in an earlier folder wins over a .wav in a later one.
        for (const char* ext : kExtensions) {
            auto candidate = base;
            candidate += ext;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
    error = "no audio clip '" + std::string(path) + "' in";
    for (const auto& folder : folders_) error += " '" + folder.string() + "'";
    error += rel.has_extension() ? "" : " (tried .wav and .ogg)";
    return {};
}

bool AudioClipCache::Exists(std::string_view path) const {
    if (clips_.find(path) != clips_.end()) return true;
    std::string ignored;
    return !Resolve(path, ignored).empty();
}

std::shared_ptr<AudioClip> AudioClipCache::TryLoad(std::string_view path, std::string& error) {
    if (auto it = clips_.find(path); it != clips_.end()) {
        // A clip of a device that has closed since is no use to anyone.
        if (it->second->Device() == device_ && device_) return it->second;
        // emplace leaves an existing key alone, so the old entry must go before a new clip can be
        // stored under this path.
        clips_.erase(it);
    }
    const auto file = Resolve(path, error);
    if (file.empty()) return nullptr;
    // "Audios/x" and "Audios/x.wav" are one file: decode it once.
    for (auto& [key, cached] : clips_)
        if (cached->File() == file && cached->Device() == device_) {
            // The second spelling becomes a key of its own, so the next call finds it directly.
            // After loading "Audios/x" and "Audios/x.wav", Size() is 2 with one clip decoded.
            auto same = cached;
            clips_.emplace(std::string(path), same);
            return same;
        }
    auto clip = AudioClip::LoadFile(file, error, device_);
    if (clip) clips_.emplace(std::string(path), clip);
    return clip;
}

std::shared_ptr<AudioClip> AudioClipCache::Load(std::string_view path) {
    std::string error;
    auto clip = TryLoad(path, error);
    if (!clip) Log::Error("Audio: " + error);
    return clip;
}

} // namespace sky
