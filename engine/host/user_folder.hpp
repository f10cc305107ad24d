#pragma once
// The folder of this device where the game keeps what the child's play leaves behind (settings,
// caches, the log): "skylift" in the user's data folder ($XDG_DATA_HOME/skylift, by default
// ~/.local/share/skylift, on Linux), as SDL reports it for this system.
//
// Earlier builds asked for a "Skylift" folder inside a "Skylift" folder; what a child's settings
// left there is moved into the new folder once, on the first start that finds it, so no progress
// is lost with the new name.
#include <filesystem>
#include <string>

namespace sky {

/// The game's data folder, created if missing. Empty with `error` saying why when the system has
/// none to give (no home folder, a folder that cannot be made).
std::filesystem::path UserDataFolder(std::string& error);

/// Where earlier builds kept their data, for the folder `UserDataFolder()` answers: the doubled
/// "Skylift/Skylift" beside it.
std::filesystem::path OldUserDataFolder(const std::filesystem::path& dataFolder);

/// What a migration did, for the log and for tests.
struct FolderMigration {
    int moved = 0;      // entries moved into the new folder under their own names
    int keptAside = 0;  // entries whose name the new folder already had: moved in as "<name>.old"
    bool removedOld = false;
    std::string error;  // set when an entry could not be moved; it is then left where it was
};

/// Moves every entry of `oldFolder` into `newFolder` (made if missing). An entry the new folder
/// already holds is not overwritten: the old one comes in beside it as "<name>.old" (or
/// "<name>.old2" ...). The old folder, and its parent when that is left empty, are removed once
/// empty. Nothing is done when `oldFolder` does not exist. Never throws.
FolderMigration MoveOldDataFolder(const std::filesystem::path& oldFolder, const std::filesystem::path& newFolder);

} // namespace sky
