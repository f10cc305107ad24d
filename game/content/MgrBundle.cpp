/*
 * Downloads asset archives by name, keeps the open ones in a table and reads single assets out of
 * them for a handler. The IE_ routines only choose flags for OpenBundle or LoadAsset; both of
 * these start a Fetch, wait for it to finish and let KeepFetched mount and register the archive.
 * Awake has to run before the first fetch, as it sets the base address. Archives unloaded without
 * force move to kept_ and stay there until a forced Clear, which OnDestroy performs.
 */
#include "game/content/MgrBundle.hpp"

#include "engine/archive/streaming_assets.hpp"
#include "engine/core/log.hpp"
#include "engine/net/net_system.hpp"

#include <exception>

namespace {

// Stops a download when the routine waiting for it is abandoned (stopped, or its owner destroyed).
struct FetchGuard {
    std::shared_ptr<MgrBundle::ArchiveFetch> fetch;
    // The guard lives in the coroutine frame, so destroying a suspended routine runs this. After a
    // normal wait the fetch has finished and nothing is cancelled.
    ~FetchGuard() {
        if (fetch && !fetch->Finished()) fetch->Cancel();
    }
};

} // namespace

// ---- fetching -------------------------------------------------------------------------------------

void MgrBundle::ArchiveFetch::Settle() {
    // Leaves a running request alone, and also a result the callback has already filled in.
    if (finished || !request || !request->Done()) return;
    // Done without the callback: cancelled, or the client shut down.
    finished = true;
    // Some error text has to be set here, because KeepFetched takes an empty one as success and
    // goes on to use the archive.
    error = request->Error().empty() ? url + ": the download was cancelled" : request->Error();
}

void MgrBundle::ArchiveFetch::Cancel() {
    if (request && !request->Done()) request->Cancel();
}

// Never returns null. An early failure comes back already finished with its error set, so the
// waiting routine runs straight on to KeepFetched, which logs it.
std::shared_ptr<MgrBundle::ArchiveFetch> MgrBundle::Fetch(const std::string& name, const std::string& baseUrl,
                                                          bool cached) {
    auto fetch = std::make_shared<ArchiveFetch>();
    fetch->name = name;
    std::string error;
    if (!sky::ValidArchiveName(name, error)) {
        fetch->error = error;
        fetch->finished = true;
        return fetch;
    }
    // The parts are joined as they stand, so any separator must already be at the end of baseUrl.
    fetch->url = baseUrl + name + std::string(m_FileSuffix);
    sky::Engine* engine = sky::Engine::Current();
    sky::NetSystem* net = engine ? engine->GetSystem<sky::NetSystem>() : nullptr;
    if (!net) {
        fetch->error = fetch->url + ": no web client in this run";
        fetch->finished = true;
        return fetch;
    }
    // The fetch owns the request, so a shared pointer in the request's callback could keep both
    // alive in a circle. With a weak one, an answer for a dropped fetch is simply ignored.
    std::weak_ptr<ArchiveFetch> weak = fetch;
    auto arrived = [weak](const sky::WebRequest& r) {
        auto f = weak.lock();
        if (!f) return;
        f->finished = true;
        if (!r.Ok()) {
            f->error = r.Error();
            return;
        }
        std::string why;
        // A cached download is opened from its file on disk, the other kind from the body held in
        // memory.
        if (r.Kind() == sky::WebRequestKind::File) f->archive = sky::AssetArchive::OpenFile(r.FilePath(), why);
        else f->archive = sky::AssetArchive::OpenBytes(r.Body(), r.Url(), why);
        f->archive = sky::AssetArchive::RequireName(std::move(f->archive), f->name, why);
        if (!f->archive) f->error = why;
    };
    fetch->request = cached ? net->Client().GetCachedFile(fetch->url, arrived) : net->Client().GetText(fetch->url, arrived);
    return fetch;
}

// ---- the table ------------------------------------------------------------------------------------

void MgrBundle::Awake() { m_URL = sky::StreamingAssetsUrl(); }

void MgrBundle::OnDestroy() { Clear(true); }

sky::AssetArchive* MgrBundle::Find(const std::string& bundleName) const {
    auto it = m_Bundlers.find(bundleName);
    return it == m_Bundlers.end() ? nullptr : it->second.get();
}

void MgrBundle::Unload(const std::string& bundleName, bool force) {
    auto it = m_Bundlers.find(bundleName);
    if (it == m_Bundlers.end()) return;
    std::unique_ptr<sky::AssetArchive> archive = std::move(it->second);
    // The name leaves the table before the archive closes, so a later load fetches it again and
    // cannot find a closed one.
    m_Bundlers.erase(it);
    if (force) {
        archive->Close(sky::ArchiveClose::DestroyLoaded);
    } else {
        archive->Close(sky::ArchiveClose::KeepLoaded);
        // The closed archive is held on to, so that a forced Clear can still destroy what was
        // loaded from it.
        kept_.push_back(std::move(archive));
    }
}

void MgrBundle::Clear(bool force) {
    auto open = std::move(m_Bundlers);
    // A moved-from map is valid but its content is unspecified; clearing makes it surely empty.
    m_Bundlers.clear();
    for (auto& [name, archive] : open) {
        if (force) {
            archive->Close(sky::ArchiveClose::DestroyLoaded);
        } else {
            archive->Close(sky::ArchiveClose::KeepLoaded);
            kept_.push_back(std::move(archive));
        }
    }
    if (force) {
        // These were closed once with KeepLoaded; this second close gives up what they had loaded.
        for (auto& archive : kept_) archive->Close(sky::ArchiveClose::DestroyLoaded);
        kept_.clear();
    }
}

// ---- routines -------------------------------------------------------------------------------------

bool MgrBundle::KeepFetched(const std::string& bundleName, ArchiveFetch& fetch) {
    // Expects a finished fetch. Settling comes first because a request that ended without its
    // callback has no error text yet, and the test below would pass it.
    fetch.Settle();
    if (!fetch.error.empty()) {
        sky::Log::Error(fetch.error);
        return false;
    }
    // Another routine may have opened it meanwhile: then this copy is simply dropped.
    if (!Contains(bundleName)) {
        fetch.archive->Mount();
        m_Bundlers[bundleName] = std::move(fetch.archive);
    }
    return true;
}

// The name is taken by value: the coroutine outlives the call that started it, and a reference
// could dangle across the wait.
sky::Routine MgrBundle::OpenBundle(std::string bundleName, bool cached) {
    if (Contains(bundleName)) co_return;
    FetchGuard guard{Fetch(bundleName, m_URL, cached)};
    std::shared_ptr<ArchiveFetch> fetch = guard.fetch;
    // A named awaiter: GCC 12 destroys a temporary one holding captures twice across the suspension.
    sky::WaitUntil arrived{[fetch] { return fetch->Finished(); }};
    co_await arrived;
    // The result is not needed here: a failure is logged inside and leaves the table without the
    // archive.
    KeepFetched(bundleName, *fetch);
}

sky::Routine MgrBundle::IE_LoadBundle(std::string bundleName) { return OpenBundle(std::move(bundleName), false); }

sky::Routine MgrBundle::IE_LoadCacheBundle(std::string bundleName) { return OpenBundle(std::move(bundleName), true); }

// An unknown object name passes silently, while a failed read or parse is logged; the handler is
// called in neither case. The unload at the end still happens.
void MgrBundle::HandOut(const std::string& bundleName, const std::string& objectName, const AssetHandler& handler,
                        bool autoUnload, sky::AssetKind kind) {
    if (sky::AssetArchive* archive = Find(bundleName)) {
        if (const sky::ArchiveEntry* entry = archive->Find(objectName, kind)) {
            Asset asset;
            asset.name = objectName;
            asset.path = entry->path;
            asset.kind = entry->kind;
            std::string error;
            asset.bytes = archive->LoadBytes(entry->path, entry->kind, error);
            // A JSON asset is delivered both as raw bytes and parsed, and counts as failed if
            // either is lacking.
            if (asset.bytes && entry->path.ends_with(".json"))
                asset.json = archive->LoadJson(entry->path, entry->kind, error);
            if (!asset.bytes || (entry->path.ends_with(".json") && !asset.json)) {
                sky::Log::Error(error);
            } else if (handler) {
                // Catching here keeps a handler's std::exception out of the routine and lets the
                // unload below go ahead.
                try {
                    handler(asset);
                } catch (const std::exception& e) {
                    sky::Log::Error("MgrBundle: the handler of \"" + objectName + "\" from \"" + bundleName +
                                    "\" failed: " + e.what());
                }
            }
        }
    }
    // Not forced, because the handler may have stored the asset it was just given.
    if (autoUnload) Unload(bundleName, false);
}

sky::Routine MgrBundle::LoadAsset(std::string bundleName, std::string objectName, AssetHandler initHandler,
                                  bool autoUnload, sky::AssetKind kind, bool cached, bool later) {
    // Takes at most two passes. An archive already open is served in the first; otherwise the
    // first fetches and registers it and the second hands the asset out.
    for (int pass = 0;; ++pass) {
        if (Contains(bundleName)) {
            if (later) {
                // The reader has no background read; the asset is read on the next frame instead,
                // as a background read would hand it over.
                co_await sky::NextFrame{};
                // Another routine may have unloaded the archive during that frame.
                if (!Contains(bundleName)) co_return;
            }
            HandOut(bundleName, objectName, initHandler, autoUnload, kind);
            co_return;
        }
        if (pass > 0) co_return; // the archive could not be opened: already logged
        FetchGuard guard{Fetch(bundleName, m_URL, cached)};
        std::shared_ptr<ArchiveFetch> fetch = guard.fetch;
        sky::WaitUntil arrived{[fetch] { return fetch->Finished(); }};
        co_await arrived;
        if (!KeepFetched(bundleName, *fetch)) co_return;
    }
}

// The two trailing flags are cached and later; this wrapper and the three below cover their four
// combinations.
sky::Routine MgrBundle::IE_LoadAsset(std::string bundleName, std::string objectName, AssetHandler initHandler,
                                     bool autoUnload, sky::AssetKind kind) {
    return LoadAsset(std::move(bundleName), std::move(objectName), std::move(initHandler), autoUnload, kind, false, false);
}

sky::Routine MgrBundle::IE_LoadCacheAsset(std::string bundleName, std::string objectName, AssetHandler initHandler,
                                          bool autoUnload, sky::AssetKind kind) {
    return LoadAsset(std::move(bundleName), std::move(objectName), std::move(initHandler), autoUnload, kind, true, false);
}

sky::Routine MgrBundle::IE_LoadAssetAsync(std::string bundleName, std::string objectName, AssetHandler initHandler,
                                          bool autoUnload, sky::AssetKind kind) {
    return LoadAsset(std::move(bundleName), std::move(objectName), std::move(initHandler), autoUnload, kind, false, true);
}

// Even when the archive is already open, the handler runs on the next frame at the earliest, never
// inside the first step.
sky::Routine MgrBundle::IE_LoadCacheAssetAsync(std::string bundleName, std::string objectName,
                                               AssetHandler initHandler, bool autoUnload, sky::AssetKind kind) {
    return LoadAsset(std::move(bundleName), std::move(objectName), std::move(initHandler), autoUnload, kind, true, true);
}
