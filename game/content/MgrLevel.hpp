#pragma once
// Every change of scene goes through MgrLevel::Load. The loader cleans up the old scene's shared
// state, optionally covers the screen with the white fade, optionally shows the intermediate scene
// "Loading", and takes the new scene from the package or from the scene's asset archive
// (m_URL + name + ".skypack") when the root's _AssetType is Bundle.
//
// Its routines run on the loader itself (on the persistent root), so they survive the scene changes
// they cause. A request while one is running is refused.
//
// Recovery: when a scene's archive cannot be had (download error, damaged archive, an archive
// without that scene, a refused name) or a scene fails to load, the error is logged, the screen is
// faded back in if it had been faded out, and the busy flag is released, so the scene on screen
// stays usable and a later Load can go ahead.
#include "engine/core/engine.hpp"
#include "game/content/MgrBundle.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

/// How a load is carried out (see MgrLevel::Load for which routine each takes).
enum class LoadType {
    Default = 0,
    FadeAsync = 1,
    StreamAsync = 2,
    StreamFadeAsync = 3,
    LoadingFadeAsync = 4,
    LoadingStreamFadeAsync = 5,
    LoadingCacheStreamFadeAsync = 6,
    LoadingCacheStreamFadeInAsync = 7,
};
SKY_ENUM(LoadType, {"Default", 0}, {"FadeAsync", 1}, {"StreamAsync", 2}, {"StreamFadeAsync", 3},
         {"LoadingFadeAsync", 4}, {"LoadingStreamFadeAsync", 5}, {"LoadingCacheStreamFadeAsync", 6},
         {"LoadingCacheStreamFadeInAsync", 7})

class MgrLevel : public sky::Component {
public:
    /// An event with one text argument: handlers by id, called in the order they were added.
    class SceneEvent {
    public:
        int Add(std::function<void(const std::string&)> handler);
        void Remove(int id);
        void Raise(const std::string& sceneName);

    private:
        std::map<int, std::function<void(const std::string&)>> handlers_;
        int next_ = 1;
    };

    /// Raised during the clean-up before a scene is replaced, with the name of the scene being loaded.
    SceneEvent Event_PreLoad;
    /// Raised when a request is accepted, with the requested scene name.
    SceneEvent Event_BeforeLoad;

    /// Base address of level archives: "file://" + the streaming-assets folder + "/".
    std::string m_URL;
    /// Busy: from an accepted request until 0.3 s after the next scene has finished loading.
    bool m_Loading = false;
    /// The archive fetch of the current streamed load.
    std::shared_ptr<MgrBundle::ArchiveFetch> m_Stream;
    /// The held-back scene load of the cached modes (empty otherwise).
    std::shared_ptr<sky::SceneLoadOperation> m_Asy;
    /// The scene name of the latest accepted request.
    std::string m_LevelName;

    /// The progress at which the cached modes stop waiting for a held-back scene.
    static constexpr float kHeldProgress = 0.85f;
    /// Whether a held-back scene load is far enough (or over) for the cached modes to go on.
    static bool HeldSceneReady(const sky::SceneLoadOperation& op) { return op.isDone || op.progress >= kHeldProgress; }

    /// Requests a scene change. False, and nothing else, while a load is in progress. `delay` is in
    /// seconds of game time; for the streamed modes it runs while the archive downloads.
    bool Load(const std::string& levelName, float delay = 0, LoadType levelType = LoadType::Default);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    sky::Routine IE_Default(std::string levelName, float delay);
    sky::Routine IE_FadeAsync(std::string levelName, float delay);
    sky::Routine IE_LoadingFadeAsync(std::string levelName, float delay, bool autoFadeIn);
    sky::Routine IE_StreamAsync(std::string levelName, float delay);
    sky::Routine IE_StreamFadeAsync(std::string levelName, float delay);
    sky::Routine IE_LoadingStreamFadeAsync(std::string levelName, float delay);
    sky::Routine IE_LoadingCacheStreamFadeAsync(std::string levelName, float delay, bool autoFadeIn);

    /// Clean-up before a scene is replaced.
    void Deallocate();
    void SceneLoaded(const std::string& name);
    /// A scene load that the routine then waits for (activation allowed).
    std::shared_ptr<sky::SceneLoadOperation> StartSceneLoad(const std::string& name);
    /// The arrived archive of `fetch`, mounted and holding the scene; null (error logged) otherwise.
    std::unique_ptr<sky::AssetArchive> OpenLevelArchive(MgrBundle::ArchiveFetch& fetch, const std::string& levelName);
    /// Closes the level's archive keeping what the scene loaded from it (until the next clean-up),
    /// and lets the fetch go.
    void KeepLevelArchive(std::unique_ptr<sky::AssetArchive> archive, const std::shared_ptr<MgrBundle::ArchiveFetch>& fetch);
    /// See the header comment; `fadedOut` says whether this load covered the screen.
    void Recover(bool fadedOut, const std::shared_ptr<MgrBundle::ArchiveFetch>& fetch);

    int sceneLoadedId_ = 0;
    /// The archive the current scene came from, closed but keeping its content until the next clean-up.
    std::unique_ptr<sky::AssetArchive> levelArchive_;
};
