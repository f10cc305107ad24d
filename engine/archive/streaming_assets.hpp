#pragma once
// The streaming-assets folder: where the asset archives lie, beside the resource folder.
//
// The build packs every scene and template into ${build}/StreamingAssets/<name>.skypack, and that
// folder is the default. The app sets another (an installed package's folder) before anything opens
// an archive. The archive of `name` is always <folder>/<name><suffix>; the name is never a path.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sky {

/// Sets the folder for the rest of the run (main thread, before archives are opened).
void SetStreamingAssetsFolder(const std::filesystem::path& folder);
/// The folder set, or the build's own StreamingAssets folder when none was set.
const std::filesystem::path& StreamingAssetsFolder();

/// "file://" + the absolute folder + "/": the base address archives are fetched from (with
/// WebClient) when they are read like a download. Not escaped: "file://" + folder + "/" + name +
/// suffix is the address, whatever characters the folder holds.
std::string StreamingAssetsUrl();
/// StreamingAssetsUrl() + name + suffix, or nothing (with `error` naming it) for a refused name.
std::optional<std::string> ArchiveUrl(std::string_view name, std::string& error);
/// <folder>/<name><suffix>, or nothing (with `error` naming it) for a refused name.
std::optional<std::filesystem::path> ArchivePath(std::string_view name, std::string& error);

} // namespace sky
