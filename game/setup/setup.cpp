#include "game/setup/setup.hpp"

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
#include "game/register.hpp"

// Generated from game/CMakeLists.txt's folder list: calls each folder's Register...Components().
void RegisterGameFolderComponents();

namespace skylift {

void RegisterAllComponents() {
    sky::RegisterPhysicsComponents();
    sky::RegisterRenderComponents();
    sky::RegisterAnimationComponents();
    sky::RegisterAudioComponents();
    sky::RegisterInputComponents();
    sky::RegisterTweenComponents();
    sky::RegisterUiComponents();
    RegisterGameComponents();
    RegisterGameFolderComponents();
}

bool InstallSystems(sky::Engine& engine, const SetupDef& def, std::string& error) {
    using namespace sky;
    // Systems run in the order they are added, within each step of the frame: gestures before the
    // web hand-over, so a tap and a finished download of one frame reach the game in a fixed order;
    // tweens and animation after the components' Update; the UI lays out before rendering draws it.
    engine.AddSystem(std::make_unique<InputSystem>(engine));
    WebClientDef web;
    web.cacheFolder = def.dataFolder / "WebCache";
    web.offline = def.offline;
    engine.AddSystem(std::make_unique<NetSystem>(web));
    engine.AddSystem(std::make_unique<SettingsSystem>(def.dataFolder));

    HostDef host;
    host.dataFolder = def.dataFolder;
    host.languageOverride = def.language;
    host.offline = def.offline;
    host.openUrl = def.openUrl;
    host.activity = def.activity;
    if (def.loadStoreSettings && !StoreSettings::Load(Resources::Instance(), host.store, error)) return false;
    engine.AddSystem(std::make_unique<HostSystem>(std::move(host)));

    PhysicsSystem* physics = def.physics ? engine.AddSystem(std::make_unique<PhysicsSystem>(engine)) : nullptr;
    engine.AddSystem(std::make_unique<TweenSystem>());
    engine.AddSystem(std::make_unique<AnimationSystem>());
    engine.AddSystem(std::make_unique<UISystem>(engine));
    if (def.platform) {
        auto* render = engine.AddSystem(std::make_unique<RenderSystem>(*def.platform));
        render->SetDebugPhysics(def.debugPhysics);
        if (physics) render->AddWorldDebugPass([physics](DrawList& out) { physics->DrawDebug(out); });
    }
    if (def.audio) {
        AudioDeviceDef audio;
        audio.output = *def.audio;
        engine.AddSystem(std::make_unique<AudioSystem>(engine, audio));
    }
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
    return true;
}

} // namespace skylift
