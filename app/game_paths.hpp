#pragma once
// Where the game's files are: the resource folder, the build's generated sounds and the asset
// archives. Nothing here is an absolute path of the machine that built the game: every folder is
// found from where the program itself lies, so an installed game, a build tree and a copy of
// either run from any working folder with their sounds.
//
// Two layouts are known:
//   installed:  <prefix>/bin/skylift with <prefix>/share/skylift/{assets,Audios,StreamingAssets}
//               (the share folder as the install rules put it, relative to the program's folder);
//   build tree: <build>/.../skylift, where <build> (the program's folder or one of the four above
//               it) holds skylift-build.json, which names the three folders relative to itself.
#include <filesystem>
#include <string>

namespace sky::app {

struct GamePaths {
    std::filesystem::path assets;   // the resource folder (App.json, Scenes/, Prefabs/ ...)
    std::filesystem::path audio;    // the generated Audios/ clips; empty when there are none
    std::filesystem::path archives; // the StreamingAssets folder of *.skypack; empty when none
    std::string layout;             // "installed" or "build tree", for messages
};

/// The folder the running program lies in ("" when the system cannot say).
std::filesystem::path ProgramFolder();

/// Finds the game's folders for a program lying in `programFolder`. False with `error` naming every
/// place that was looked at when no resource folder is found.
bool FindGamePaths(const std::filesystem::path& programFolder, GamePaths& out, std::string& error);

} // namespace sky::app
