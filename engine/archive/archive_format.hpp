#pragma once
// What an asset archive is on disk, shared by the reader (AssetArchive), the writer (ArchiveWriter)
// and the packer (tools/pack), so the three can never disagree about a name or a key.
//
// An archive is a zip file named "<archive name>.skypack" holding files at their resource paths
// ("Scenes/ex1.json", "Prefabs/Boat.json", "Textures/sun.svg") and one manifest at the top:
//
//   skylift-archive.json  {"format": 1, "name": "ex1", "main": "Scenes/ex1.json",
//                          "entries": [{"path": "Scenes/ex1.json", "kind": "scene"}, ...]}
//
// The manifest says what each file is (a template and a skeleton are both JSON, only the packer
// knows which is which) and which one the archive was made for. Files of the zip that the manifest
// does not list are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

/// The file suffix of every archive: a dot and seven letters, eight characters in all.
inline constexpr std::string_view kArchiveSuffix = ".skypack";
static_assert(kArchiveSuffix.size() == 8, "archive suffix is eight characters including the dot");

/// The manifest's file name inside the zip, and the format number this engine reads and writes.
inline constexpr std::string_view kArchiveManifest = "skylift-archive.json";
inline constexpr int kArchiveFormat = 1;

/// Limits on what an archive may unpack to, checked against the zip directory when it is opened
/// (and again before each read), so a small hostile file can never make the game allocate
/// gigabytes. Our largest entry today is a 27 KB skeleton packed about 17 to 1.
inline constexpr std::uint64_t kMaxArchiveEntryBytes = 64ull << 20; ///< one entry, unpacked
inline constexpr std::uint64_t kMaxArchiveBytes = 256ull << 20;     ///< all listed entries, unpacked
/// Largest unpacked-to-packed ratio of an entry, for entries over kArchiveRatioCheckBytes (deflate
/// reaches about 1000 to 1 on a run of one byte; real scenes and pictures stay far below 200).
inline constexpr std::uint64_t kMaxArchiveRatio = 200;
inline constexpr std::uint64_t kArchiveRatioCheckBytes = 1ull << 20;

/// What an entry holds. Scene, Template and Data are JSON; Picture and Audio are the file's bytes.
enum class AssetKind {
    Any,      ///< in a lookup: an entry of any kind
    Scene,    ///< a scene file ("Scenes/<name>.json")
    Template, ///< a template (an object with its children and components)
    Picture,  ///< PNG, JPEG or SVG bytes
    Audio,    ///< WAV or Ogg bytes
    Data,     ///< any other file: skeletons, animators, fonts, JSON tables
};

/// "scene", "template", "picture", "audio", "data" ("any" for Any), as the manifest spells them.
std::string_view AssetKindName(AssetKind kind);
/// The kind a manifest name stands for; nothing for an unknown name (and for "any").
std::optional<AssetKind> AssetKindFromName(std::string_view name);
/// The extensions an asset of `kind` may have, with their dots (".json", ".png" ...).
const std::vector<std::string>& ExtensionsOf(AssetKind kind);
/// Picture, Audio or Data by the path's extension (JSON counts as Data: only the packer, which
/// follows the references, knows a template from a skeleton).
AssetKind KindFromExtension(std::string_view path);

/// Whether `name` may name an archive file in the streaming-assets folder. Refused: empty, "." and
/// "..", anything with "/", "\" or ":" (a path, absolute or not, on any system), control
/// characters, and a name that already ends with the suffix. On refusal `error` names the name and
/// why, e.g. `archive name "../title" is refused: it contains "/"`.
bool ValidArchiveName(std::string_view name, std::string& error);

/// The archive name of a template: the name escaped as a URL component (letters, digits and
/// "-_.~" stay, a space becomes "+", every other byte "%XX" in upper-case hex) with every "%"
/// removed. "Boat" stays "Boat", "Lock/NumLockView" becomes "Lock2FNumLockView". The packer names
/// template archives with this, and the template manager finds them with it.
std::string ArchiveNameForTemplate(std::string_view templateName);

/// A resource path an archive may hold: relative, forward slashes, no "." or ".." segment, no
/// empty segment, no backslash or colon, no control characters.
bool SafeEntryPath(std::string_view path);

} // namespace sky
