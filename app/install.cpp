#include "app/install.hpp"

#include "app/sandbox/sandbox.hpp"

#include "engine/animation/animation.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/archive/asset_archive.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/resources.hpp"
#include "engine/host/host_system.hpp"
#include "engine/input/input_system.hpp"
#include "engine/net/net_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "engine/render/render_system.hpp"
#include "engine/settings/settings_system.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/core/App.hpp"
#include "game/player/register_player.hpp"
#include "game/register.hpp"

namespace sky::app {

void RegisterAllComponents() {
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterAnimationComponents();
    RegisterAudioComponents();
    RegisterInputComponents();
    RegisterTweenComponents();
    RegisterUiComponents();
    RegisterGameComponents();
    RegisterPlayerComponents();
    sandbox::RegisterSandboxComponents();
}

bool InstallSystems(Engine& engine, const RunOptions& options, const std::filesystem::path& dataFolder,
                    Platform& platform, std::string& error) {
    // Systems run in the order they are added, within each step of the frame: gestures before the
    // web hand-over, so a tap and a finished download of one frame reach the game in a fixed order;
    // tweens and animation after the components' Update; the UI lays out before rendering draws it.
    engine.AddSystem(std::make_unique<InputSystem>(engine));
    WebClientDef web;
    web.cacheFolder = dataFolder / "WebCache";
    engine.AddSystem(std::make_unique<NetSystem>(web));
    engine.AddSystem(std::make_unique<SettingsSystem>(dataFolder));

    HostDef host;
    host.dataFolder = dataFolder;
    host.languageOverride = options.lang;
    host.offline = options.offline;
    if (!StoreSettings::Load(Resources::Instance(), host.store, error)) return false;
    engine.AddSystem(std::make_unique<HostSystem>(std::move(host)));

    auto* physics = engine.AddSystem(std::make_unique<PhysicsSystem>(engine));
    engine.AddSystem(std::make_unique<TweenSystem>());
    engine.AddSystem(std::make_unique<AnimationSystem>());
    engine.AddSystem(std::make_unique<UISystem>(engine));
    auto* render = engine.AddSystem(std::make_unique<RenderSystem>(platform));
    render->SetDebugPhysics(options.debugPhysics);
    render->AddWorldDebugPass([physics](DrawList& out) { physics->DrawDebug(out); });

    // A headless run never touches the sound card; the silent device keeps the same clock.
    AudioDeviceDef audio;
    audio.output = options.headless ? AudioOutput::Silent : AudioOutput::Speakers;
    engine.AddSystem(std::make_unique<AudioSystem>(engine, audio));

    InstallGameSystems(engine);

    // An archive closed together with what it loaded takes its pictures and sounds out of the
    // caches too, so a later archive with the same paths is really read again.
    static int archiveHook = 0;
    if (archiveHook) AssetArchive::RemoveDestroyedHook(archiveHook);
    archiveHook = AssetArchive::OnDestroyed([](const std::string&, const std::vector<std::string>& paths) {
        bool sound = false;
        for (const std::string& p : paths) {
            TextureCache::Instance().Forget(p);
            sound = sound || p.rfind("Audios/", 0) == 0;
        }
        Engine* running = Engine::Current();
        if (AudioSystem* audio = sound && running ? AudioSystem::Find(*running) : nullptr) audio->ClearClips();
    });

    // The command line may pick the store variant and the asset source for this run; what it does
    // not name stays as the build set it.
    App::BuildSettings build = App::GetBuildSettings();
    for (auto& [name, value] : SkyEnumEntries(AssetType{}))
        if (name == options.assetType) build.assetType = static_cast<AssetType>(value);
    for (auto& [name, value] : SkyEnumEntries(ExportType{}))
        if (name == options.exportType) build.exportType = static_cast<ExportType>(value);
    App::SetBuildSettings(build);
    return true;
}

} // namespace sky::app
