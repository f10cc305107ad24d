#include "game/dialogs/QuitApp.hpp"

#include "game/content/MgrLevel.hpp"
#include "game/core/App.hpp"
#include "game/dialogs/ConfirmView.hpp"
#include "game/dialogs/DialogTools.hpp"

#include "engine/host/host_system.hpp"

void QuitApp::Update() {
    if (sky::Host::BackPressedThisFrame(GetEngine().Input())) Back();
}

void QuitApp::Back() {
    switch (_BackType) {
    case BackType::Quit: {
        sky::Host* host = sky::HostSystem::Current();
        if (!host) {
            App::LogWarning("QuitApp: no host in this run, so the back key cannot end the app");
            return;
        }
        App::Log("QuitApp: the back key ends the app");
        host->Quit();
        return;
    }
    case BackType::EXP:
        // One dialog at a time: a second press while it is open (the game is paused under it)
        // must not stack another one on top.
        if (GetEngine().FindObjectOfType<ConfirmView>(true)) return;
        dialogs::OpenUnderUiRoot(GetEngine(), kConfirmTemplate);
        return;
    case BackType::Defult:
    case BackType::Title: {
        ::MgrLevel* level = App::MgrLevel();
        if (!level) return;
        // The loader refuses a second request while it is busy; once it has taken ours this
        // handler has done its job, so it goes (and cannot ask again during the fade).
        if (level->Load("title", 0, LoadType::LoadingCacheStreamFadeAsync)) GetEngine().Destroy(GetGameObject());
        return;
    }
    }
}
