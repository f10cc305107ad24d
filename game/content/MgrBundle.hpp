#pragma once
// Asset archives beside the package, in the streaming-assets folder: opened by name, kept open under
// that name while needed, and handing single assets out to callers through handlers.
//
// The archive of `name` is m_URL + name + m_FileSuffix ("file://<streaming folder>/<name>.skypack").
// Names are checked before they become addresses: one that could leave the folder ("..", a path)
// is refused with an error naming it, like a failed download. Every operation that takes time is a
// routine for the caller to start on one of its components, and wait for if it wants.
//
// Lifetime of what an archive hands out: an open archive is mounted in front of the resource
// folder, so templates made from it find their pictures and nested templates in it. Closing with
// force false keeps everything read so far usable (the archive is kept aside until the next forced
// Clear); force true destroys it. The level loader clears with force before every scene change.
#include "engine/archive/archive_format.hpp"
#include "engine/archive/asset_archive.hpp"
#include "engine/core/engine.hpp"
#include "engine/net/web_client.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class MgrBundle : public sky::Component {
public:
    /// One asset handed out of an archive.
    struct Asset {
        std::string name;                       ///< the name asked for
        std::string path;                       ///< its resource path inside the archive
        sky::AssetKind kind = sky::AssetKind::Data;
        std::shared_ptr<const sky::Json> json;  ///< scenes, templates and other JSON
        std::shared_ptr<const std::string> bytes; ///< the file's bytes (every kind)
    };
    using AssetHandler = std::function<void(const Asset&)>;

    /// One archive on its way in: a web request whose answer is opened as an archive the moment it
    /// arrives (a cached file is then open before anyone can empty the download cache under it).
    struct ArchiveFetch {
        std::string name;
        std::string url;
        sky::WebRequestPtr request;
        std::unique_ptr<sky::AssetArchive> archive; ///< set once arrived and opened
        std::string error;                          ///< set when it failed (refused name, download, damage)
        bool finished = false;

        /// Done with an archive or with an error.
        bool Finished() const { return finished || (request && request->Done()); }
        /// After Finished: the error of a request that ended without its callback (cancelled).
        void Settle();
        /// Stops a download still under way.
        void Cancel();
    };
    /// Starts fetching archive `name` from `baseUrl` (plain, or through the download cache).
    static std::shared_ptr<ArchiveFetch> Fetch(const std::string& name, const std::string& baseUrl, bool cached);

    static constexpr std::string_view m_FileSuffix = sky::kArchiveSuffix;
    std::string m_URL;
    std::map<std::string, std::unique_ptr<sky::AssetArchive>> m_Bundlers;

    bool Contains(const std::string& bundleName) const { return m_Bundlers.count(bundleName) > 0; }
    /// The open archive of that name, or null.
    sky::AssetArchive* Find(const std::string& bundleName) const;
    /// Closes every open archive and empties the table. With force, everything loaded from them goes
    /// too (also what was kept from archives closed earlier without force).
    void Clear(bool force = true);
    /// Closes one open archive; nothing when it is not open.
    void Unload(const std::string& bundleName, bool force = false);

    sky::Routine IE_LoadBundle(std::string bundleName);
    sky::Routine IE_LoadCacheBundle(std::string bundleName);
    /// Hands asset `objectName` of archive `bundleName` to `initHandler`, opening the archive first
    /// when needed. `kind` Any is the untyped form; any other kind finds only an asset of that kind
    /// (Template for scene-object templates). With `autoUnload` the archive is closed again right
    /// after, keeping what was handed out.
    sky::Routine IE_LoadAsset(std::string bundleName, std::string objectName, AssetHandler initHandler,
                              bool autoUnload = true, sky::AssetKind kind = sky::AssetKind::Any);
    sky::Routine IE_LoadCacheAsset(std::string bundleName, std::string objectName, AssetHandler initHandler,
                                   bool autoUnload = true, sky::AssetKind kind = sky::AssetKind::Any);
    /// The same, reading the asset on a later frame rather than at once.
    sky::Routine IE_LoadAssetAsync(std::string bundleName, std::string objectName, AssetHandler initHandler,
                                   bool autoUnload = true, sky::AssetKind kind = sky::AssetKind::Any);
    sky::Routine IE_LoadCacheAssetAsync(std::string bundleName, std::string objectName, AssetHandler initHandler,
                                        bool autoUnload = true, sky::AssetKind kind = sky::AssetKind::Any);

    void Awake() override;
    void OnDestroy() override;

private:
    sky::Routine LoadAsset(std::string bundleName, std::string objectName, AssetHandler initHandler, bool autoUnload,
                           sky::AssetKind kind, bool cached, bool later);
    sky::Routine OpenBundle(std::string bundleName, bool cached);
    /// Takes the asset from the open archive and hands it over; then autoUnload.
    /// A finished fetch: logs its error and answers false, or keeps its archive open and mounted.
    bool KeepFetched(const std::string& bundleName, ArchiveFetch& fetch);
    void HandOut(const std::string& bundleName, const std::string& objectName, const AssetHandler& handler,
                 bool autoUnload, sky::AssetKind kind);
    /// Archives closed without force: what they loaded stays served until a forced Clear.
    std::vector<std::unique_ptr<sky::AssetArchive>> kept_;
};
