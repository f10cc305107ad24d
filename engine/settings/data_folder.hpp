#pragma once
// Where the game keeps what it writes on this device: the settings file, the download cache and
// the analytics log. Every piece that writes takes this folder from the app; only the app resolves it.
#include <filesystem>

namespace sky {

/// The data folder to use: `overrideDir` when it is not empty (the app's `--data-dir DIR`, and every
/// test), otherwise the user's own folder for this game as SDL reports it. The folder is created if
/// it is missing. When neither can be had (no home folder, a failing create) the answer is still a
/// usable path — "skylift-data" in the working folder — and a warning says so; it never throws.
std::filesystem::path ResolveDataFolder(const std::filesystem::path& overrideDir = {});

} // namespace sky
