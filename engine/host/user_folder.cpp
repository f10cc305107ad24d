#include "engine/host/user_folder.hpp"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <system_error>
#include <vector>

namespace sky {

namespace fs = std::filesystem;

namespace {

// The folder's own name, even when SDL gives it with a trailing separator.
fs::path WithoutTrailingSlash(fs::path p) {
    if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();
    return p;
}

// rename, or copy and remove when the two folders lie on different file systems.
bool MoveEntry(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    std::error_code copyEc;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, copyEc);
    if (copyEc) {
        // A half-made copy must not later pass for the real thing.
        std::error_code cleanup;
        fs::remove_all(to, cleanup);
        error = "cannot move " + from.string() + " to " + to.string() + ": " + ec.message();
        return false;
    }
    fs::remove_all(from, ec);
    return true;
}

} // namespace

fs::path UserDataFolder(std::string& error) {
    // No organisation folder: the game's folder sits directly in the user's data folder.
    char* pref = SDL_GetPrefPath("", "skylift");
    if (!pref) {
        error = std::string("the system has no data folder for the game (") + SDL_GetError() + ")";
        return {};
    }
    fs::path dir = WithoutTrailingSlash(fs::path(pref));
    SDL_free(pref);
    return dir;
}

fs::path OldUserDataFolder(const fs::path& dataFolder) {
    return WithoutTrailingSlash(dataFolder).parent_path() / "Skylift" / "Skylift";
}

FolderMigration MoveOldDataFolder(const fs::path& oldFolder, const fs::path& newFolder) {
    FolderMigration m;
    std::error_code ec;
    if (!fs::is_directory(oldFolder, ec)) return m;
    // On a file system that ignores case, "Skylift/Skylift" may be a folder inside the new one.
    if (fs::equivalent(oldFolder, newFolder, ec)) return m;
    fs::create_directories(newFolder, ec);
    if (!fs::is_directory(newFolder, ec)) {
        m.error = "cannot make " + newFolder.string();
        return m;
    }
    std::vector<fs::path> entries;
    for (auto it = fs::directory_iterator(oldFolder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        entries.push_back(it->path());
    if (ec) {
        m.error = "cannot read " + oldFolder.string() + ": " + ec.message();
        return m;
    }
    for (const fs::path& from : entries) {
        fs::path to = newFolder / from.filename();
        bool aside = false;
        for (int n = 1; fs::exists(fs::symlink_status(to, ec)); ++n) {
            aside = true;
            to = newFolder / (from.filename().string() + ".old" + (n > 1 ? std::to_string(n) : ""));
        }
        std::string why;
        if (!MoveEntry(from, to, why)) {
            if (m.error.empty()) m.error = why;
            continue;
        }
        ++(aside ? m.keptAside : m.moved);
    }
    if (fs::is_empty(oldFolder, ec) && !ec) {
        fs::remove(oldFolder, ec);
        m.removedOld = !ec;
        const fs::path parent = oldFolder.parent_path();
        if (m.removedOld && !fs::equivalent(parent, newFolder, ec) && fs::is_empty(parent, ec) && !ec) fs::remove(parent, ec);
    }
    return m;
}

} // namespace sky
