/*
 * Drives a button with a closed and an open look from two flags: m_Lock picks the look and what a
 * tap means, while m_PressLock drops taps and press feedback for a moment. Start hooks the click
 * and press callbacks to the listener, and OnDestroy removes them by the ids kept from there. A
 * tap reaches OnClick, which either opens the button through _Lock(false) or asks for the scene
 * load. Delayed calls on the timer service put both flags back.
 */
#include "game/menu/Home.hpp"

#include "engine/tween/tween.hpp"
#include "engine/ui/ui_listener.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/core/App.hpp"
#include "game/core/Detection.hpp"
#include "game/core/MgrTool.hpp"

void Home::Reflect(sky::FieldList<Home>& f) {
    f.Field("_LockSprite", &Home::_LockSprite)
        .Field("_UnlockSprite", &Home::_UnlockSprite)
        .Field("_NextLevel", &Home::_NextLevel)
        .Field("m_Lock", &Home::m_Lock)
        .Field("m_PressLock", &Home::m_PressLock);
}

void Home::Start() {
    if (!_LockSprite || !_UnlockSprite)
        App::LogError("Home on '" + Go().Name() + "': _LockSprite and _UnlockSprite must both be set");
    if (_NextLevel.empty()) App::LogError("Home on '" + Go().Name() + "': _NextLevel names no scene");
    // The open look starts at scale 0, so the first _Lock(false) grows it from nothing.
    if (_UnlockSprite) _UnlockSprite->GetTransform().SetLocalScale(sky::Vec3(0));
    Detection::DetectionDeviceModel(GetGameObject(), DeviceType::Home);
    sky::UIListener* listener = sky::UIListener::Get(GetGameObject());
    sky::Ref<Home> self(this);
    clickId_ = listener->AddClick([self](sky::GameObject*) {
        if (self) self->OnClick();
    });
    pressId_ = listener->AddPress([self](sky::GameObject*, bool pressed) {
        if (self) self->OnPress(pressed);
    });
}

void Home::OnDestroy() {
    if (auto* listener = GetComponent<sky::UIListener>()) {
        listener->Remove(clickId_);
        listener->Remove(pressId_);
    }
}

void Home::OnPress(bool pressed) {
    if (m_PressLock) return;
    if (sky::GameObject* look = ShownLook()) {
        sky::Tween::Kill(look, sky::TweenKind::Scale);
        sky::Tween::Scale(look, pressed ? 1.2f : 1.0f, 0.2f);
    }
}

void Home::OnClick() {
    if (m_PressLock) return;
    MgrTool* timer = App::MgrTool();
    m_PressLock = true;
    // The timer service outlives the scene's objects: its calls hold the button by a Ref.
    sky::Ref<Home> self(this);
    if (timer)
        timer->YieldMethod(kPressLockSeconds, [self] {
            if (self) self->m_PressLock = false;
        });
    // With a first tap at 0 s, taps before 0.5 s are dropped, a tap between 0.5 s and 2 s takes
    // the branch below and leaves, and at 2 s the button closes again.
    if (m_Lock) {
        _Lock(false);
        if (MgrAudio* audio = App::MgrAudio()) audio->Play("button_press", false);
        if (timer)
            timer->YieldMethod(kOpenSeconds, [self] {
                if (self) self->_Lock(true);
            });
        return;
    }
    if (MgrAudio* audio = App::MgrAudio()) audio->Play("button_confirm", false);
    if (MgrLevel* level = App::MgrLevel()) level->Load(_NextLevel, 0.3f, LoadType::LoadingCacheStreamFadeAsync);
    if (sky::GameObject* open = _UnlockSprite.Get()) {
        sky::Tween::Kill(open, sky::TweenKind::Scale);
        sky::Tween::Scale(open, 1.0f, 0.2f);
    }
}

void Home::_Lock(bool value) {
    m_Lock = value;
    sky::GameObject* shown = value ? _LockSprite.Get() : _UnlockSprite.Get();
    sky::GameObject* hidden = value ? _UnlockSprite.Get() : _LockSprite.Get();
    if (shown) {
        shown->SetActive(true);
        // A press tween from OnPress may still be running on this look; left alive, it would pull
        // the scale against the new tween.
        sky::Tween::Kill(shown, sky::TweenKind::Scale);
        sky::Tween::Kill(shown, sky::TweenKind::Color);
        sky::Tween::Scale(shown, 1.0f, 0.3f);
        sky::Tween::Alpha(shown, 1.0f, 0.3f);
        if (MgrTool* timer = App::MgrTool()) timer->TweenShake(shown, 0.3f);
    }
    if (hidden) {
        // The outgoing look is shrunk and faded but stays active, so its exit can be seen.
        sky::Tween::Kill(hidden, sky::TweenKind::Scale);
        sky::Tween::Kill(hidden, sky::TweenKind::Color);
        sky::Tween::Scale(hidden, 0.0f, 0.3f);
        sky::Tween::Alpha(hidden, 0.0f, 0.3f);
    }
}
