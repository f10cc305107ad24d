#include "game/menu/logoMain.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"
#include "game/core/zuvTool.hpp"
#include "game/menu/MenuWaits.hpp"

void logoMain::Start() {
    // The voice belongs to this scene: it dies with the component.
    zuvTool::YieldMethod(this, MenuWaits::Of(1.7f), [] {
        if (MgrAudio* audio = App::MgrAudio()) audio->Play("welcome", false);
    });
    MgrTool* timer = App::MgrTool();
    if (!timer) return;
    // The timer service outlives this scene's objects, so its calls hold the component by a Ref.
    sky::Ref<logoMain> self(this);
    timer->YieldMethod(MenuWaits::Of(0.5f), [self] {
        if (self) self->isClick = false;
    });
    timer->YieldMethod(MenuWaits::Of(7.367f), [self] {
        if (self) self->AutoLeave();
    });
}

void logoMain::OnTap(const sky::Gesture&) {
    if (!isClick) Leave();
}

bool logoMain::Leave() {
    isClick = true;
    MgrLevel* level = App::MgrLevel();
    if (level && level->Load(kNextScene, 0, LoadType::StreamFadeAsync)) return true;
    isClick = false;
    return false;
}

void logoMain::AutoLeave() {
    if (isClick || Leave()) return;
    zuvTool::YieldMethod(this, 0.1f, [this] { AutoLeave(); });
}
