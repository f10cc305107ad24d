#include "engine/archive/streaming_assets.hpp"

#include "engine/archive/archive_format.hpp"

#ifndef SKYLIFT_STREAMING_ASSETS_DIR
#define SKYLIFT_STREAMING_ASSETS_DIR "StreamingAssets"
#endif

namespace sky {

namespace {
std::filesystem::path& Folder() {
    static std::filesystem::path folder = SKYLIFT_STREAMING_ASSETS_DIR;
    return folder;
}
} // namespace

void SetStreamingAssetsFolder(const std::filesystem::path& folder) { Folder() = folder; }

const std::filesystem::path& StreamingAssetsFolder() { return Folder(); }

std::string StreamingAssetsUrl() {
    std::error_code ec;
    auto abs = std::filesystem::absolute(Folder(), ec);
    // lexically_normal keeps a trailing slash, so the loop below strips it before the return adds
    // its own. If absolute() failed, the folder is used as it was given.
    std::string s = (ec ? Folder() : abs).lexically_normal().generic_string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return "file://" + s + "/";
}

std::optional<std::string> ArchiveUrl(std::string_view name, std::string& error) {
    if (!ValidArchiveName(name, error)) return std::nullopt;
    return StreamingAssetsUrl() + std::string(name) + std::string(kArchiveSuffix);
}

std::optional<std::filesystem::path> ArchivePath(std::string_view name, std::string& error) {
    if (!ValidArchiveName(name, error)) return std::nullopt;
    return Folder() / (std::string(name) + std::string(kArchiveSuffix));
}

} // namespace sky
