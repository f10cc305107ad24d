/*
 * Counts the starts of its scene in the settings store and, from a threshold on, shows an animated
 * character with a button to the store's rating page. Start does the counting and the setup, and
 * the character then fidgets through PlayRandom. ClickOK reaches OpenPage either directly or as
 * the action handed to a number lock. OpenPage sets the counter back and destroys the button.
 */
#include "game/dialogs/Rate.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrPrefab.hpp"
#include "game/core/App.hpp"
#include "game/core/Detection.hpp"
#include "game/core/MgrTool.hpp"
#include "game/dialogs/DialogTools.hpp"

#include "engine/core/random.hpp"
#include "engine/ui/ui_listener.hpp"

#include <array>

namespace {
// The character's animations: it comes out, then holds its sign up, now and then waving it or
// shaking its head (with or without a blink).
constexpr const char* kAppear = "chuxian";
constexpr const char* kHold = "xipaizi";
const std::array<const char*, 3> kFidgets{"xipaizizayan", "yaotouhuangnao", "yaotouhuangnaozayan"};
} // namespace

// Written as an exclusion, so an export type added later is gated unless it is named here.
bool Rate::Gated(ExportType type) { return type != ExportType::GoogleFree && type != ExportType::GooglePaid; }

void Rate::Start() {
    Detection::DetectionDeviceModel(OK.Get(), DeviceType::Rate);
    const int starts = dialogs::GetInt(kInterval) + 1;
    // Stored before the threshold check, so hidden starts count as well. Once past the threshold
    // the button shows on every start until OpenPage lowers the counter.
    dialogs::SetInt(kInterval, starts);
    dialogs::SetActive(_Chinese, false);
    dialogs::SetActive(_English, false);
    if (starts < kShowFrom) {
        dialogs::SetActive(OK, false);
        return;
    }
    dialogs::SetActive(OK, true);
    const bool chinese = dialogs::DeviceVariant(false) == dialogs::TextVariant::Chinese;
    const sky::Ref<sky::GameObject>& shown = chinese ? _Chinese : _English;
    dialogs::SetActive(shown, true);
    if (sky::GameObject* g = shown.Get()) m_SkeletonAni = g->GetComponentInChildren<sky::SkeletonAnimation>(true);
    if (sky::SkeletonAnimation* sa = m_SkeletonAni.Get()) {
        sa->SetAnimation(0, kAppear, false);
        // Queued behind the one-shot animation on the same track, so the character settles into
        // the looping hold by itself.
        sa->AddAnimation(0, kHold, true);
        sky::Ref<Rate> self(this);
        if (::MgrTool* tool = App::MgrTool())
            tool->RandomMethod(GetGameObject(), [self] {
                if (Rate* r = self.Get()) r->PlayRandom();
            }, 2.0f, 5.0f);
    } else {
        App::LogWarning("Rate: the " + std::string(chinese ? "Chinese" : "English") + " character has no skeleton to animate");
    }
    if (sky::GameObject* ok = OK.Get()) {
        sky::Ref<Rate> self(this);
        sky::UIListener::Get(ok)->AddClick([self](sky::GameObject*) {
            if (Rate* r = self.Get()) r->ClickOK();
        });
    }
}

void Rate::PlayRandom() {
    sky::SkeletonAnimation* sa = m_SkeletonAni.Get();
    if (!sa) return;
    // Replaces the looping hold at once, which is why the hold is queued again afterwards. The
    // bound 3 must match the size of kFidgets.
    sa->SetAnimation(0, kFidgets[static_cast<std::size_t>(sky::Random::Range(0, 3))], false);
    sa->AddAnimation(0, kHold, true);
}

void Rate::ClickOK() {
    // Checked before the sound, so a tap while the lock is up does nothing at all.
    if (m_Lock) return;
    if (::MgrAudio* audio = App::MgrAudio()) audio->MultPlay("button_press");
    App* app = App::MgrConfig();
    if (!app) return;
    if (!Gated(app->_ExportType)) {
        OpenPage();
        return;
    }
    ::MgrPrefab* prefab = App::MgrPrefab();
    if (!prefab) return;
    sky::Ref<Rate> self(this);
    m_Lock = prefab->CreateNumLockView([self] {
        if (Rate* r = self.Get()) r->OpenPage();
    });
}

void Rate::OpenPage() {
    App* app = App::MgrConfig();
    if (!app) return;
    dialogs::OpenPage(dialogs::RatePage(app->_ExportType));
    // The counter drops as soon as the page is opened, whether or not a rating is given there.
    dialogs::SetInt(kInterval, kAfterRating);
    GetEngine().Destroy(GetGameObject());
}
