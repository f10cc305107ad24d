#include "game/register.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/content/FadeScene.hpp"
#include "game/content/MgrBundle.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/content/MgrPrefab.hpp"
#include "game/core/AnalyticSceneLog.hpp"
#include "game/core/App.hpp"
#include "game/core/Detection.hpp"
#include "game/core/MgrData.hpp"
#include "game/core/MgrResource.hpp"
#include "game/core/MgrTool.hpp"
#include "game/core/MyDebug.hpp"
#include "game/core/TestConsole.hpp"
#include "game/core/zuvToolSystem.hpp"

#include "engine/core/reflect.hpp"

void RegisterGameComponents() {
    auto& registry = sky::ComponentRegistry::Instance();
    // core/: the application root and its managers, analytics, the device hook, the console.
    // (The dispatcher, the state machine and zuvTool are plain classes, not components.)
    registry.Register<App>("App");
    registry.Register<MgrData>("MgrData");
    registry.Register<MgrTool>("MgrTool");
    registry.Register<MgrResource>("MgrResource");
    registry.Register<AnalyticSceneLog>("AnalyticSceneLog");
    registry.Register<Detection>("Detection");
    registry.Register<TestConsole>("TestConsole");
    registry.Register<MyDebug>("MyDebug");
    // content/: scene loading with its fade, asset archives, templates.
    registry.Register<MgrLevel>("MgrLevel");
    registry.Register<FadeScene>("FadeScene");
    registry.Register<MgrBundle>("MgrBundle");
    registry.Register<MgrPrefab>("MgrPrefab");
    // audio/
    registry.Register<MgrAudio>("MgrAudio");
}

void InstallGameSystems(sky::Engine& engine) {
    if (!engine.GetSystem<zuvToolSystem>()) engine.AddSystem(std::make_unique<zuvToolSystem>());
}
