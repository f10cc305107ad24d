/*
 * Freezes the game while a question is open and thaws it exactly once, whichever way the dialog
 * ends. Start picks the texts, calls Pause and wires the buttons to Close and Confirm. m_Answered
 * lets just one answer through, while m_Pausing pairs each Resume with a Pause, so the call from
 * OnDestroy does nothing after a button has already resumed.
 */
#include "game/dialogs/ConfirmView.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/core/App.hpp"
#include "game/dialogs/DialogTools.hpp"

#include "engine/ui/ui_listener.hpp"

void ConfirmView::Reflect(sky::FieldList<ConfirmView>& f) {
    f.Field("_Chinese", &ConfirmView::_Chinese)
        .Field("_English", &ConfirmView::_English)
        .Field("_Japanese", &ConfirmView::_Japanese)
        .Field("_Korean", &ConfirmView::_Korean)
        .Field("_ChineseTr", &ConfirmView::_ChineseTr)
        .Field("_Russian", &ConfirmView::_Russian)
        .Field("_Spanish", &ConfirmView::_Spanish)
        .Field("_French", &ConfirmView::_French)
        .Field("closeButton", &ConfirmView::closeButton)
        .Field("trueButton", &ConfirmView::trueButton);
}

void ConfirmView::Start() {
    // Without the traditional variant the result is either Chinese or English, so one flag can
    // drive both lists.
    const bool chinese = dialogs::DeviceVariant(false) == dialogs::TextVariant::Chinese;
    dialogs::SetActive(_Chinese, chinese);
    dialogs::SetActive(_English, !chinese);
    Pause();
    sky::Ref<ConfirmView> self(this);
    if (sky::GameObject* b = closeButton.Get())
        sky::UIListener::Get(b)->AddClick([self](sky::GameObject*) {
            if (ConfirmView* v = self.Get()) v->Close();
        });
    else App::LogWarning("ConfirmView: no closeButton; the dialog can only be left through the title");
    if (sky::GameObject* b = trueButton.Get())
        sky::UIListener::Get(b)->AddClick([self](sky::GameObject*) {
            if (ConfirmView* v = self.Get()) v->Confirm();
        });
}

void ConfirmView::OnDestroy() { Resume(); }

void ConfirmView::Pause() {
    if (m_Pausing) return;
    m_Pausing = true;
    sky::Time::SetTimeScale(0);
    // Time scale 0 stops the game's clock but not its sound: the engine hum and the music would go
    // on under the question. Pause what plays now, and only that.
    m_Paused.clear();
    // Sources that are silent now are not recorded, so Resume cannot start a sound that was not
    // playing before.
    for (sky::AudioSource* s : GetEngine().FindObjectsOfType<sky::AudioSource>())
        if (s->IsPlaying()) {
            s->Pause();
            m_Paused.emplace_back(s);
        }
}

void ConfirmView::Resume() {
    if (!m_Pausing) return;
    m_Pausing = false;
    // The scale goes back to 1, whatever it was before Pause.
    sky::Time::SetTimeScale(1);
    // A source destroyed while the dialog was open yields null here and is skipped.
    for (auto& ref : m_Paused)
        if (sky::AudioSource* s = ref.Get()) s->UnPause();
    m_Paused.clear();
}

void ConfirmView::Close() {
    if (m_Answered) return; // both buttons in one frame: the first one counts
    m_Answered = true;
    if (::MgrAudio* audio = App::MgrAudio()) audio->MultPlay("button_press");
    Resume();
    GetEngine().Destroy(GetGameObject());
}

void ConfirmView::Confirm() {
    if (m_Answered) return;
    m_Answered = true;
    if (::MgrAudio* audio = App::MgrAudio()) audio->MultPlay("button_press");
    // Resumes before the load is requested, so the change to the title starts with the clock
    // running instead of waiting for this object's destruction.
    Resume();
    if (::MgrLevel* level = App::MgrLevel()) level->Load("title", 0, LoadType::LoadingCacheStreamFadeAsync);
    GetEngine().Destroy(GetGameObject());
}
