/*
 * Replaces the running scene through one coroutine per load type, started by Load and refused
 * while m_Loading is set. Each routine waits out the delay, runs Deallocate on the old scene,
 * starts a scene load and polls it until it is over; the streamed ones must also open and mount a
 * fetched archive before asking for the scene in it. After a success the engine's scene-loaded
 * callback frees m_Loading, while a failure goes through Recover. The archive behind the current
 * scene stays in levelArchive_ until the next Deallocate.
 */
#include "game/content/MgrLevel.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/content/FadeScene.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrResource.hpp"
#include "game/core/MgrTool.hpp"

#include "engine/archive/streaming_assets.hpp"
#include "engine/core/log.hpp"
#include "engine/net/net_system.hpp"
#include "engine/ui/ui_listener.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "engine/ui/ui_texture.hpp"

namespace {

constexpr const char* kLoadingScene = "Loading";
// Seconds, with two uses: how long a routine lets a fade run before going on, and how long
// m_Loading stays set after a scene-loaded callback. Changing it moves both.
constexpr float kFadeWait = 0.3f;

// The back-key handler belongs to the screens; it is found by its registered name so that content
// loading does not depend on them.
constexpr const char* kBackKeyHandler = "QuitApp";

} // namespace

// ---- events ---------------------------------------------------------------------------------------

int MgrLevel::SceneEvent::Add(std::function<void(const std::string&)> handler) {
    int id = next_++;
    handlers_[id] = std::move(handler);
    return id;
}

void MgrLevel::SceneEvent::Remove(int id) { handlers_.erase(id); }

void MgrLevel::SceneEvent::Raise(const std::string& sceneName) {
    auto handlers = handlers_; // a handler may add or remove handlers
    // A handler added during this round waits for the next Raise, and the lookup in handlers_
    // skips one that has just been removed. With handlers 1, 2 and 3, if 1 removes 2 and adds 4,
    // the calls are 1 and 3.
    for (auto& [id, fn] : handlers)
        if (fn && handlers_.count(id)) fn(sceneName);
}

// ---- life -----------------------------------------------------------------------------------------

void MgrLevel::Awake() { m_URL = sky::StreamingAssetsUrl(); }

void MgrLevel::OnEnable() {
    // The engine keeps the callback, so it reaches the loader through a Ref checked at call time
    // instead of a bare pointer. OnDisable needs the stored id to take it back.
    sky::Ref<MgrLevel> self(this);
    sceneLoadedId_ = GetEngine().OnSceneLoaded([self](const std::string& name) {
        if (MgrLevel* l = self.Get()) l->SceneLoaded(name);
    });
}

void MgrLevel::OnDisable() {
    if (sceneLoadedId_) GetEngine().RemoveSceneLoaded(sceneLoadedId_);
    sceneLoadedId_ = 0;
}

void MgrLevel::OnDestroy() {
    if (levelArchive_) levelArchive_->Close(sky::ArchiveClose::DestroyLoaded);
    levelArchive_.reset();
}

// ---- requests -------------------------------------------------------------------------------------

bool MgrLevel::Load(const std::string& levelName, float delay, LoadType levelType) {
    if (m_Loading) return false;
    // Set before any handler runs, so an Event_BeforeLoad handler that calls Load again gets false
    // instead of a second routine.
    m_Loading = true;

    // The back key does nothing more until the next scene brings its own handler.
    std::vector<sky::GameObject*> backKey;
    // Matches are gathered first and destroyed after the walk, so the set of objects does not
    // change under ForEachObject.
    GetEngine().ForEachObject(
        [&](sky::GameObject* go) {
            if (go->GetComponent(kBackKeyHandler)) backKey.push_back(go);
        },
        false);
    for (sky::GameObject* go : backKey) GetEngine().Destroy(go);

    m_LevelName = levelName;
    Event_BeforeLoad.Raise(levelName);

    App* app = App::MgrConfig();
    // Without an App, or with another asset type, streamed types take the nearest package routine:
    // StreamFadeAsync runs IE_FadeAsync, and both cached types run IE_LoadingFadeAsync with their
    // own autoFadeIn value.
    const bool bundle = app && app->_AssetType == AssetType::Bundle;
    switch (levelType) {
    case LoadType::Default: StartRoutine(IE_Default(levelName, delay)); break;
    case LoadType::FadeAsync: StartRoutine(IE_FadeAsync(levelName, delay)); break;
    case LoadType::StreamAsync:
        StartRoutine(bundle ? IE_StreamAsync(levelName, delay) : IE_Default(levelName, delay));
        break;
    case LoadType::StreamFadeAsync:
        StartRoutine(bundle ? IE_StreamFadeAsync(levelName, delay) : IE_FadeAsync(levelName, delay));
        break;
    case LoadType::LoadingFadeAsync: StartRoutine(IE_LoadingFadeAsync(levelName, delay, true)); break;
    case LoadType::LoadingStreamFadeAsync:
        StartRoutine(bundle ? IE_LoadingStreamFadeAsync(levelName, delay) : IE_LoadingFadeAsync(levelName, delay, true));
        break;
    case LoadType::LoadingCacheStreamFadeAsync:
        StartRoutine(bundle ? IE_LoadingCacheStreamFadeAsync(levelName, delay, true)
                            : IE_LoadingFadeAsync(levelName, delay, true));
        break;
    case LoadType::LoadingCacheStreamFadeInAsync:
        StartRoutine(bundle ? IE_LoadingCacheStreamFadeAsync(levelName, delay, false)
                            : IE_LoadingFadeAsync(levelName, delay, false));
        break;
    default:
        // Only reachable through a number cast into the enumeration: refuse it, and stay idle.
        sky::Log::Error("MgrLevel: unknown load type " + std::to_string(static_cast<int>(levelType)) + " for \"" +
                        levelName + "\"");
        m_Loading = false;
        return false;
    }
    return true;
}

// ---- clean-up and notifications --------------------------------------------------------------------

void MgrLevel::Deallocate() {
    // Runs while the old scene is still loaded. A download already under way is untouched, because
    // its archive belongs to the fetch and not to MgrBundle's table or levelArchive_.
    if (MgrAudio* audio = App::MgrAudio()) audio->Clear();
    if (MgrBundle* bundles = App::MgrBundle()) bundles->Clear(true);
    if (levelArchive_) levelArchive_->Close(sky::ArchiveClose::DestroyLoaded);
    levelArchive_.reset();
    if (MgrTool* tool = App::MgrTool()) tool->Clear();
    // Raised before the widgets are destroyed, so handlers can still reach the old interface. The
    // name is the requested scene even when "Loading" comes first.
    if (!m_LevelName.empty()) Event_PreLoad.Raise(m_LevelName);

    // UI widgets hold the largest pictures; dropping them now frees memory before the next scene.
    std::vector<sky::Component*> widgets;
    GetEngine().ForEachObject(
        [&](sky::GameObject* go) {
            for (auto* c : go->GetComponents<sky::UISprite>()) widgets.push_back(c);
            for (auto* c : go->GetComponents<sky::UITexture>()) widgets.push_back(c);
            for (auto* c : go->GetComponents<sky::UIListener>()) widgets.push_back(c);
        },
        false);
    for (sky::Component* c : widgets)
        if (c->IsAlive()) GetEngine().DestroyImmediate(c);

    MgrResource::UnloadUnusedAssets();
}

void MgrLevel::SceneLoaded(const std::string&) {
    sky::Ref<MgrLevel> self(this);
    // Requests stay refused for another 0.3 s after the scene is in. The timer starts after
    // Deallocate has cleared the tool, so that clean-up does not cancel it.
    if (MgrTool* tool = App::MgrTool())
        tool->YieldMethod(kFadeWait, [self] {
            if (MgrLevel* l = self.Get()) l->m_Loading = false;
        });
    if (auto* net = GetEngine().GetSystem<sky::NetSystem>()) net->Client().ClearCache();
    MgrResource::UnloadUnusedAssets();
}

std::shared_ptr<sky::SceneLoadOperation> MgrLevel::StartSceneLoad(const std::string& name) {
    return GetEngine().LoadSceneAsync(name);
}

std::unique_ptr<sky::AssetArchive> MgrLevel::OpenLevelArchive(MgrBundle::ArchiveFetch& fetch, const std::string& levelName) {
    // Has to come first: a cancelled request ends without its callback, and Settle fills in the
    // error tested below.
    fetch.Settle();
    if (!fetch.error.empty()) {
        sky::Log::Error(fetch.error);
        return nullptr;
    }
    // Ownership leaves the fetch here. An archive without the scene is destroyed with this local
    // before it is ever mounted, so it never stands in front of the resource folder.
    std::unique_ptr<sky::AssetArchive> archive = std::move(fetch.archive);
    if (!archive || !archive->Find(levelName, sky::AssetKind::Scene)) {
        sky::Log::Error((archive ? archive->Source() : fetch.url) + ": the archive holds no scene \"" + levelName + "\"");
        return nullptr;
    }
    archive->Mount();
    return archive;
}

void MgrLevel::KeepLevelArchive(std::unique_ptr<sky::AssetArchive> archive,
                                const std::shared_ptr<MgrBundle::ArchiveFetch>& fetch) {
    if (archive) archive->Close(sky::ArchiveClose::KeepLoaded);
    if (levelArchive_) levelArchive_->Close(sky::ArchiveClose::DestroyLoaded);
    levelArchive_ = std::move(archive);
    // Compared first, so that a fetch stored by another request is not dropped.
    if (m_Stream == fetch) m_Stream.reset();
}

// Frees m_Loading at once instead of after kFadeWait. `fadedOut` must match the screen at the
// moment of failure, not the load type: a routine that has already faded in on "Loading" passes
// false.
void MgrLevel::Recover(bool fadedOut, const std::shared_ptr<MgrBundle::ArchiveFetch>& fetch) {
    if (fadedOut) FadeScene::FadeIn();
    m_Loading = false;
    if (fetch && m_Stream == fetch) m_Stream.reset();
    m_Asy.reset();
}

// ---- routines -------------------------------------------------------------------------------------
// Each wait is game time. A named awaiter for every condition: GCC 12 destroys a temporary one
// holding captures twice across the suspension.

sky::Routine MgrLevel::IE_Default(std::string levelName, float delay) {
    co_await sky::WaitSeconds{delay};
    Deallocate();
    auto op = StartSceneLoad(levelName);
    // The lambda holds its own share of the operation, which keeps it valid across frames. Success
    // needs no further step here.
    sky::WaitUntil in{[op] { return op->isDone; }};
    co_await in;
    if (op->failed) Recover(false, nullptr);
}

// The wait after FadeOut gives the fade time to cover the screen before Deallocate pulls widgets
// out of the visible scene. With a delay of 1, the fade starts at 1 s and the clean-up at 1.3 s.
sky::Routine MgrLevel::IE_FadeAsync(std::string levelName, float delay) {
    co_await sky::WaitSeconds{delay};
    FadeScene::FadeOut();
    co_await sky::WaitSeconds{kFadeWait};
    Deallocate();
    auto op = StartSceneLoad(levelName);
    sky::WaitUntil in{[op] { return op->isDone; }};
    co_await in;
    if (op->failed) {
        Recover(true, nullptr);
        co_return;
    }
    FadeScene::FadeIn();
}

// Fades twice, around the intermediate scene. Counted from the first FadeIn, "Loading" shows for 1
// s, then the second fade begins, and the target load starts at 1.3 s. Deallocate runs once,
// before "Loading".
sky::Routine MgrLevel::IE_LoadingFadeAsync(std::string levelName, float delay, bool autoFadeIn) {
    co_await sky::WaitSeconds{delay};
    FadeScene::FadeOut();
    co_await sky::WaitSeconds{kFadeWait};
    Deallocate();
    auto loading = StartSceneLoad(kLoadingScene);
    sky::WaitUntil loadingIn{[loading] { return loading->isDone; }};
    co_await loadingIn;
    if (loading->failed) {
        Recover(true, nullptr);
        co_return;
    }
    FadeScene::FadeIn();
    co_await sky::WaitSeconds{1};
    FadeScene::FadeOut();
    co_await sky::WaitSeconds{kFadeWait};
    auto op = StartSceneLoad(levelName);
    sky::WaitUntil in{[op] { return op->isDone; }};
    co_await in;
    if (op->failed) {
        Recover(true, nullptr);
        co_return;
    }
    // When false, the screen is left covered and uncovering it is up to the new scene.
    if (autoFadeIn) FadeScene::FadeIn();
    MgrResource::UnloadUnusedAssets();
}

sky::Routine MgrLevel::IE_StreamAsync(std::string levelName, float delay) {
    // Started before the delay so that the two overlap: a 2 s delay and a 5 s download reach the
    // scene load after about 5 s, not 7. The local share keeps the fetch alive even if m_Stream
    // changes.
    auto fetch = m_Stream = MgrBundle::Fetch(levelName, m_URL, false);
    co_await sky::WaitSeconds{delay};
    Deallocate();
    sky::WaitUntil arrived{[fetch] { return fetch->Finished(); }};
    co_await arrived;
    auto archive = OpenLevelArchive(*fetch, levelName);
    if (!archive) {
        Recover(false, fetch);
        co_return;
    }
    auto op = StartSceneLoad(levelName);
    sky::WaitUntil in{[op] { return op->isDone; }};
    co_await in;
    if (op->failed) {
        Recover(false, fetch);
        co_return;
    }
    KeepLevelArchive(std::move(archive), fetch);
}

// The screen stays covered during the rest of the download, so both failure exits pass true to
// Recover.
sky::Routine MgrLevel::IE_StreamFadeAsync(std::string levelName, float delay) {
    auto fetch = m_Stream = MgrBundle::Fetch(levelName, m_URL, false);
    co_await sky::WaitSeconds{delay};
    FadeScene::FadeOut();
    co_await sky::WaitSeconds{kFadeWait};
    Deallocate();
    sky::WaitUntil arrived{[fetch] { return fetch->Finished(); }};
    co_await arrived;
    auto archive = OpenLevelArchive(*fetch, levelName);
    if (!archive) {
        Recover(true, fetch);
        co_return;
    }
    auto op = StartSceneLoad(levelName);
    sky::WaitUntil in{[op] { return op->isDone; }};
    co_await in;
    if (op->failed) {
        Recover(true, fetch);
        co_return;
    }
    FadeScene::FadeIn();
    KeepLevelArchive(std::move(archive), fetch);
}

// Waits for the download on the visible "Loading" scene. Hence the differing Recover calls: true
// if "Loading" itself fails, false for a bad archive, true again after the second FadeOut.
sky::Routine MgrLevel::IE_LoadingStreamFadeAsync(std::string levelName, float delay) {
    auto fetch = m_Stream = MgrBundle::Fetch(levelName, m_URL, false);
    co_await sky::WaitSeconds{delay};
    FadeScene::FadeOut();
    co_await sky::WaitSeconds{kFadeWait};
    Deallocate();
    auto loading = StartSceneLoad(kLoadingScene);
    sky::WaitUntil loadingIn{[loading] { return loading->isDone; }};
    co_await loadingIn;
    if (loading->failed) {
        Recover(true, fetch);
        co_return;
    }
    FadeScene::FadeIn();
    sky::WaitUntil arrived{[fetch] { return fetch->Finished(); }};
    co_await arrived;
    auto archive = OpenLevelArchive(*fetch, levelName);
    if (!archive) {
        Recover(false, fetch);
        co_return;
    }
    FadeScene::FadeOut();
    auto op = StartSceneLoad(levelName);
    sky::WaitUntil in{[op] { return op->isDone; }};
    co_await in;
    if (op->failed) {
        Recover(true, fetch);
        co_return;
    }
    FadeScene::FadeIn();
    KeepLevelArchive(std::move(archive), fetch);
}

sky::Routine MgrLevel::IE_LoadingCacheStreamFadeAsync(std::string levelName, float delay, bool autoFadeIn) {
    auto fetch = m_Stream = MgrBundle::Fetch(levelName, m_URL, true);
    co_await sky::WaitSeconds{delay};
    FadeScene::FadeOut();
    co_await sky::WaitSeconds{kFadeWait};
    Deallocate();
    auto loading = StartSceneLoad(kLoadingScene);
    sky::WaitUntil loadingIn{[loading] { return loading->isDone; }};
    co_await loadingIn;
    if (loading->failed) {
        Recover(true, fetch);
        co_return;
    }
    FadeScene::FadeIn();
    sky::WaitUntil arrived{[fetch] { return fetch->Finished(); }};
    co_await arrived;
    auto archive = OpenLevelArchive(*fetch, levelName);
    if (!archive) {
        Recover(false, fetch);
        co_return;
    }
    auto op = m_Asy = GetEngine().LoadSceneAsync(levelName);
    op->allowSceneActivation = false;
    // Activation is held back, so the wait ends on progress and not on completion alone: 0.80
    // keeps waiting, 0.85 goes on. A load that is over early leaves through isDone, and `failed`
    // is tested next.
    sky::WaitUntil ready{[op] { return HeldSceneReady(*op); }};
    co_await ready;
    if (op->failed) {
        Recover(false, fetch);
        co_return;
    }
    FadeScene::FadeOut();
    // Order matters: cover the screen, let the scene activate, then allow 0.3 s before uncovering.
    // Without this first wait the swap would show through an unfinished fade.
    co_await sky::WaitSeconds{kFadeWait};
    op->allowSceneActivation = true;
    co_await sky::WaitSeconds{kFadeWait};
    if (m_Asy == op) m_Asy.reset();
    if (autoFadeIn) FadeScene::FadeIn();
    KeepLevelArchive(std::move(archive), fetch);
}
