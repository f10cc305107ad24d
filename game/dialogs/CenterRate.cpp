/*
 * Counts the starts of its scene in the settings store and shows a rating dialog once the count
 * passes a threshold. Start picks visibility, badge and language, then leaves it to a delayed call
 * to run Listen, which attaches the button handlers. An accepted answer ends in Answered, which
 * rewrites the counter and destroys the dialog's object. Callbacks go through a sky::Ref because
 * they can run after the component is gone.
 */
#include "game/dialogs/CenterRate.hpp"

#include "game/content/MgrPrefab.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"
#include "game/dialogs/DialogTools.hpp"
#include "game/dialogs/Rate.hpp"

#include "engine/ui/ui_listener.hpp"

void CenterRate::Reflect(sky::FieldList<CenterRate>& f) {
    f.Field("_All", &CenterRate::_All)
        .Field("_OK", &CenterRate::_OK)
        .Field("_Late", &CenterRate::_Late)
        .Field("_Platforms", &CenterRate::_Platforms)
        .Field("_Chinese", &CenterRate::_Chinese)
        .Field("_ChineseTr", &CenterRate::_ChineseTr)
        .Field("_English", &CenterRate::_English)
        .Field("_Num", &CenterRate::_Num);
}

std::string CenterRate::PageFor(ExportType type) {
    // The paid Amazon and Huawei builds ask for a rating on the free page, where the reviews are.
    switch (type) {
    case ExportType::GoogleFree: return dialogs::RatePage(ExportType::GoogleFree);
    case ExportType::GooglePaid: return dialogs::RatePage(ExportType::GooglePaid);
    case ExportType::AmazonFree:
    case ExportType::AmazonPaid: return dialogs::RatePage(ExportType::AmazonFree);
    case ExportType::HuaWeiFree:
    case ExportType::HuaWeiPaid: return dialogs::RatePage(ExportType::HuaWeiFree);
    // Empty although dialogs::RatePage has an address for this type; ClickOK returns early for it
    // too.
    case ExportType::ApplePay: return {};
    }
    return {};
}

void CenterRate::Start() {
    dialogs::SetActive(_All, false);
    App* app = App::MgrConfig();
    const ExportType type = app ? app->_ExportType : ExportType::GoogleFree;
    int badge = -1;
    switch (type) {
    case ExportType::GoogleFree:
    case ExportType::GooglePaid: badge = 0; break;
    case ExportType::AmazonFree:
    case ExportType::AmazonPaid: badge = 1; break;
    case ExportType::HuaWeiFree:
    case ExportType::HuaWeiPaid: badge = 2; break;
    case ExportType::ApplePay: break; // as the dialog was drawn
    }
    // At -1 the badges stay untouched; at 1 the second entry is switched on and the others off.
    if (badge >= 0)
        for (std::size_t i = 0; i < _Platforms.size(); ++i) dialogs::SetActive(_Platforms[i], static_cast<int>(i) == badge);

    const int count = dialogs::GetInt(kInterval);
    App::Log(count);
    // With `_Num` at 2, a new store gives 0, 1 and 2 on the first three starts; the fourth reads 3
    // and shows the dialog.
    if (_Num < count) {
        dialogs::SetActive(_All, true);
        dialogs::SetActive(_Chinese, false);
        dialogs::SetActive(_ChineseTr, false);
        dialogs::SetActive(_English, false);
        switch (dialogs::DeviceVariant(true)) {
        case dialogs::TextVariant::Chinese: dialogs::SetActive(_Chinese, true); break;
        case dialogs::TextVariant::ChineseTraditional: dialogs::SetActive(_ChineseTr, true); break;
        case dialogs::TextVariant::English: dialogs::SetActive(_English, true); break;
        }
        sky::Ref<CenterRate> self(this);
        if (::MgrTool* tool = App::MgrTool())
            tool->YieldMethod(kListenAfter, [self] {
                if (CenterRate* c = self.Get()) c->Listen();
            });
    }
    // Counted whether or not the dialog showed, so an unanswered one comes back next start. This
    // has to be written before an answer arrives, or it would overwrite the value Answered stores.
    dialogs::SetInt(kInterval, count + 1);
}

void CenterRate::Listen() {
    m_Listening = true;
    sky::Ref<CenterRate> self(this);
    if (sky::GameObject* ok = _OK.Get())
        sky::UIListener::Get(ok)->AddClick([self](sky::GameObject*) {
            if (CenterRate* c = self.Get()) c->ClickOK();
        });
    if (sky::GameObject* late = _Late.Get())
        sky::UIListener::Get(late)->AddClick([self](sky::GameObject*) {
            if (CenterRate* c = self.Get()) c->ClickLate();
        });
}

void CenterRate::ClickOK() {
    App* app = App::MgrConfig();
    // A set m_Lock means the number lock is already up, so another tap does not open a second one.
    if (!app || m_Lock) return;
    const std::string page = PageFor(app->_ExportType);
    if (app->_ExportType == ExportType::ApplePay) return;
    if (!Rate::Gated(app->_ExportType)) {
        dialogs::OpenPage(page);
        Answered();
        return;
    }
    // Outside the Google stores every link out of this children's game waits for a grown-up,
    // as the rating button's does.
    ::MgrPrefab* prefab = App::MgrPrefab();
    if (!prefab) return;
    sky::Ref<CenterRate> self(this);
    // The page is captured by value because the callback can outlive this call; until it runs, the
    // counter and the dialog stay as they are.
    m_Lock = prefab->CreateNumLockView([self, page] {
        if (CenterRate* c = self.Get()) {
            dialogs::OpenPage(page);
            c->Answered();
        }
    });
}

void CenterRate::ClickLate() { Answered(); }

void CenterRate::Answered() {
    // From -7 the next ten starts read -7 to 2, none above a `_Num` of 2; the eleventh reads 3.
    dialogs::SetInt(kInterval, kAfterAnswer);
    GetEngine().Destroy(GetGameObject());
}
