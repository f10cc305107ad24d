/*
 * Turns the first click into a sound, a shake and a scene load, with canPress as the gate. Start
 * finds the optional pulse on the same object and subscribes to clicks; OnDestroy unsubscribes
 * with the stored id.
 */
#include "game/menu/buttonControl.hpp"

#include "engine/ui/ui_listener.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"
#include "game/menu/PulseScale.hpp"

void buttonControl::Start() {
    mTs = GetComponent<PulseScale>();
    canPress = true;
    sky::Ref<buttonControl> self(this);
    clickId_ = sky::UIListener::Get(GetGameObject())->AddClick([self](sky::GameObject*) {
        if (self) self->OnClick();
    });
}

void buttonControl::OnDestroy() {
    if (auto* listener = GetComponent<sky::UIListener>()) listener->Remove(clickId_);
}

void buttonControl::OnClick() {
    if (!canPress) return;
    // The gate closes before any effect starts, so a repeated click finds it shut.
    canPress = false;
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("press");
    if (PulseScale* pulse = mTs.Get()) pulse->Stop();
    if (MgrTool* timer = App::MgrTool()) timer->TweenShake(GetGameObject(), 0);
    if (MgrLevel* level = App::MgrLevel()) level->Load(kNextScene, 0.5f, LoadType::LoadingStreamFadeAsync);
}
