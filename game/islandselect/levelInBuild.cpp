/*
 * Checks that the level exists without loading it, choosing the place to look by the App's asset
 * type; with no App it looks in the package.
 */
#include "game/islandselect/levelInBuild.hpp"

#include "engine/archive/streaming_assets.hpp"
#include "engine/core/resources.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/core/App.hpp"

#include <filesystem>
#include <system_error>

bool LevelSceneInBuild(const std::string& levelName) {
    App* app = App::MgrConfig();
    if (!app || app->_AssetType == AssetType::Resource)
        return sky::Resources::Instance().Exists("Scenes/" + levelName, {".json"});

    MgrLevel* level = App::MgrLevel();
    if (level && !level->m_URL.empty() && level->m_URL != sky::StreamingAssetsUrl()) return true;
    std::string error;
    auto path = sky::ArchivePath(levelName, error);
    std::error_code ec;
    // Passing `ec` makes a file system error answer false instead of throwing.
    return path && std::filesystem::is_regular_file(*path, ec);
}
