#pragma once
// The archive packer: one scene or template with every file it references, into one asset archive.
//
// References are found by walking the JSON:
//  - a "template" key names a template ("Boat" is Boat.json or Prefabs/Boat.json), packed and
//    walked in turn;
//  - a text ending in an asset extension (.png .svg .jpg .jpeg .wav .ogg .json .ttf .txt .atlas)
//    is a resource path; a .json one (skeletons, animators, tables) is walked in turn;
//  - a text starting with a resource folder ("Textures/", "Audios/", "Animations/", "Jsons/") is a
//    resource path even without an extension, looked up with the extensions of its kind;
//  - any other text that happens to name a template (a template field such as "shell": "Cube") is
//    packed too, silently skipped when no such template exists.
// A reference of the first three sorts that cannot be found is an error naming the file, where in it,
// and the reference. Addresses ("https://...") are never references.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace sky::pack {

struct PackOptions {
    /// The resource folder ("assets/").
    std::filesystem::path assets;
    /// Further folders searched after it, by resource prefix (the build's generated "Audios/").
    std::vector<std::pair<std::string, std::filesystem::path>> overlays;
};

enum class PackKind { Scene, Template };

struct PackResult {
    std::string archiveName;                  ///< the scene name, or the template's archive name
    std::vector<std::string> entries;         ///< resource paths packed, sorted
    std::vector<std::filesystem::path> inputs; ///< every file read, for the build's dependency file
};

/// The archive name `name` gets: a scene's name as it is, a template's by ArchiveNameForTemplate.
std::string ArchiveNameFor(PackKind kind, const std::string& name);

/// Packs scene `name` ("Scenes/<name>.json") or template `name` into `out`. False with `error` on a
/// missing or malformed file or a missing reference; `out` is then left as it was.
bool Pack(const PackOptions& options, PackKind kind, const std::string& name, const std::filesystem::path& out,
          PackResult& result, std::string& error);

/// A Make-style dependency file: "<out>: <input> ...", paths absolute, spaces and "$" escaped.
bool WriteDepfile(const std::filesystem::path& depfile, const std::filesystem::path& out,
                  const std::vector<std::filesystem::path>& inputs, std::string& error);

} // namespace sky::pack
