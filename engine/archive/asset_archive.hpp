#pragma once
// One open asset archive: a zip of scenes, templates, pictures and sounds made by tools/pack
// (format in archive_format.hpp), read through libzip.
//
// Lifetime of what is read ("loaded"):
//  - Each asset is read from the zip once and kept by the archive; LoadJson and LoadBytes hand out
//    shared, read-only copies.
//  - Mount() puts the archive in front of the resource folder, so Engine::Instantiate, LoadScene and
//    every piece that reads through Resources see its files under their resource paths.
//  - Close(KeepLoaded) lets go of the zip (its file or its downloaded bytes). What was loaded stays:
//    copies already handed out, and the mount keeps answering for the loaded files (a scene's
//    pictures were read while the scene loaded, so a sprite that draws later still finds them).
//    Files never loaded can no longer be read. The kept files go with this object.
//  - Close(DestroyLoaded) also drops every loaded file, removes the mount and tells every hook added
//    with OnDestroyed (the picture and clip caches) which resource paths came from this archive, so
//    they drop their decoded copies too. Live objects built from its templates stay: they are copies.
//    A shared copy a caller still holds stays valid memory, but the engine no longer serves it.
//
// Errors never throw: each call that can fail answers nothing and sets `error` to a text naming the
// archive and what was wrong ("<file>: damaged archive: CRC error in Textures/sun.svg").
// Main thread only.
#include "engine/archive/archive_format.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class Resources;

struct ArchiveEntry {
    std::string path; ///< resource path inside the archive ("Prefabs/Boat.json")
    AssetKind kind = AssetKind::Data;
    std::uint64_t size = 0; ///< bytes once unpacked
};

enum class ArchiveClose {
    KeepLoaded,    ///< free the zip; what was loaded stays usable
    DestroyLoaded, ///< free the zip and everything loaded from it (see above)
};

class AssetArchive {
public:
    /// Called by Close(DestroyLoaded) with the archive's name and the resource paths loaded from it.
    using DestroyedHook = std::function<void(const std::string& archiveName, const std::vector<std::string>& paths)>;

    /// The archive `name` in the streaming-assets folder (<folder>/<name>.skypack). A name that is
    /// empty or would leave the folder ("..", a slash, a backslash, an absolute path) is refused, and
    /// so is a file whose manifest gives another name.
    static std::unique_ptr<AssetArchive> OpenNamed(std::string_view name, std::string& error);
    /// A "file://" address (what StreamingAssetsUrl() builds). Other schemes are refused: an http
    /// archive is downloaded with WebClient first and opened from its file or bytes. An address of
    /// a "<name>.skypack" file must hold the archive of that name.
    static std::unique_ptr<AssetArchive> OpenAddress(std::string_view url, std::string& error);
    /// A zip file anywhere (a download in the web cache, a test's own file).
    static std::unique_ptr<AssetArchive> OpenFile(const std::filesystem::path& file, std::string& error);
    /// Bytes already in memory (a finished download). `label` names them in errors.
    static std::unique_ptr<AssetArchive> OpenBytes(std::string bytes, std::string label, std::string& error);

    /// `archive` when its manifest names it `name`; otherwise nothing, with `error` saying so (a
    /// file copied over another's name must not stand in for it). Null in, null out.
    static std::unique_ptr<AssetArchive> RequireName(std::unique_ptr<AssetArchive> archive, std::string_view name,
                                                     std::string& error);

    ~AssetArchive();
    AssetArchive(const AssetArchive&) = delete;
    AssetArchive& operator=(const AssetArchive&) = delete;

    /// The name in the manifest (the scene or template it was packed for).
    const std::string& Name() const;
    /// Resource path of the asset it was packed for ("Scenes/ex1.json").
    const std::string& MainPath() const;
    /// Where it was opened from: the file, or the label of its bytes.
    const std::string& Source() const;
    /// Every asset listed in its manifest, sorted by path.
    const std::vector<ArchiveEntry>& Entries() const;
    /// True from opening until Close.
    bool IsOpen() const;

    /// The entry an asset name stands for, or nullptr. A name matches an entry's path exactly, or
    /// with one of the kind's extensions added; a template name also matches "Prefabs/<name>" and a
    /// scene name "Scenes/<name>". `kind` Any accepts every kind; any other kind only its own.
    const ArchiveEntry* Find(std::string_view name, AssetKind kind = AssetKind::Any) const;

    /// A scene, template or data file, parsed once. Nothing (and `error`) when the name is not in
    /// the archive as that kind, is not JSON, or cannot be read.
    std::shared_ptr<const nlohmann::json> LoadJson(std::string_view name, AssetKind kind, std::string& error);
    /// The bytes of any entry (a picture, a sound, or the text of a JSON file).
    std::shared_ptr<const std::string> LoadBytes(std::string_view name, AssetKind kind, std::string& error);
    /// Whether the asset was loaded already (and so survives Close(KeepLoaded)).
    bool IsLoaded(std::string_view path) const;

    /// Answers for resource paths in front of the folders of `resources` (its providers) until
    /// Unmount, Close(DestroyLoaded) or the end of this object. Mounting twice does nothing.
    void Mount(Resources& resources);
    void Mount();
    void Unmount();
    bool Mounted() const;

    /// See the lifetime notes above. Closing twice does nothing more, except that a later
    /// DestroyLoaded still destroys what an earlier KeepLoaded kept.
    void Close(ArchiveClose mode);

    /// Hooks for caches that hold what they made from archive files; the id removes one.
    static int OnDestroyed(DestroyedHook hook);
    static void RemoveDestroyedHook(int id);

    struct State;

private:
    explicit AssetArchive(std::shared_ptr<State> state);
    static std::unique_ptr<AssetArchive> Finish(std::shared_ptr<State> state, std::string& error);

    std::shared_ptr<State> state_;
};

} // namespace sky
