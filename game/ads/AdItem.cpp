/*
 * Drives one card from placeholder to tappable picture. Setup stores the entry, sizes the
 * placeholder and starts a coroutine that fetches the picture until it succeeds, waiting longer
 * after each failure. Success swaps the placeholder and spinner for the picture and attaches the
 * tap handler. A tap checks the store link, then opens it directly or hands the opening over to
 * the number lock.
 */
#include "game/ads/AdItem.hpp"

#include "engine/core/log.hpp"
#include "engine/host/host_system.hpp"
#include "game/ads/AdServer.hpp"
#include "game/ads/AdView.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrPrefab.hpp"
#include "game/core/App.hpp"

#include <algorithm>
#include <cmath>

void AdItem::Reflect(sky::FieldList<AdItem>& f) {
    f.Field("_Empty", &AdItem::_Empty)
        .Field("_Loading", &AdItem::_Loading)
        .Field("m_Tex", &AdItem::m_Tex)
        .Field("loadingSpin", &AdItem::loadingSpin);
}

std::int32_t AdItem::HeightFor(const AdItemMessage& m) {
    return AdView::UseChinese() ? m.BigAdTexHeightCn : m.BigAdTexHeightEn;
}

std::string AdItem::PictureUrlFor(const AdItemMessage& m) {
    return AdView::PictureUrl(AdView::UseChinese() ? m.BigAdTexNameCn : m.BigAdTexNameEn, ".jpg");
}

// Gives 1, 2, 4, 8 and 16 seconds for failures 1 to 5. The sixth would give 32 and is cut to 30;
// capping the count at 6 also keeps the power small however long the server stays down.
float AdItem::RetryDelay(int failures) {
    if (failures <= 0) return 0;
    return std::min(30.0f, std::pow(2.0f, static_cast<float>(std::min(failures, 6) - 1)));
}

void AdItem::Setup(const AdItemMessage& message) {
    m_Message = message;
    // Takes the final height before the picture exists, so the card already fills its place in the
    // list.
    if (sky::UIWidget* empty = _Empty.Get()) empty->size.y = static_cast<float>(HeightFor(message));
    StartRoutine(IE_Setup());
}

sky::Routine AdItem::IE_Setup() {
    const std::string url = PictureUrlFor(m_Message);
    int failures = 0;
    std::string lastError;
    while (true) {
        ++attempts_;
        // Kept in the member so that OnDestroy can cancel it, while the awaiter below holds its
        // own copy.
        request_ = AdPictures::Fetch(url);
        AdPictureRequestPtr req = request_;
        // A named awaiter: GCC 12 destroys a temporary one holding captures twice.
        sky::WaitUntil arrived{[req] { return req->Done(); }};
        co_await arrived;
        if (req->Ok()) {
            sky::UITexture* tex = m_Tex.Get();
            if (!tex) co_return;
            tex->SetTexture(req->Texture());
            tex->MakePixelSize(1);
            sky::GameObject* texObject = tex->GetGameObject();
            sky::UIHitArea* hit = texObject->GetComponent<sky::UIHitArea>();
            if (!hit) hit = texObject->AddComponent<sky::UIHitArea>();
            // Has to follow MakePixelSize, because the tap area copies the size the widget has at
            // this moment.
            hit->SetSize(tex->size.x, tex->size.y);
            if (sky::UIWidget* empty = _Empty.Get()) {
                // When the placeholder widget sits on the card's own object, only the component is
                // removed; destroying the object would take the whole card with it.
                if (empty->GetGameObject() == GetGameObject()) GetEngine().Destroy(empty);
                else GetEngine().Destroy(empty->GetGameObject());
            }
            if (sky::GameObject* loading = _Loading.Get()) GetEngine().Destroy(loading);
            sky::Ref<AdItem> self(this);
            sky::UIListener::Get(texObject)->AddClick([self](sky::GameObject*) {
                if (AdItem* a = self.Get()) a->OnTap();
            });
            shown_ = true;
            co_return;
        }
        ++failures;
        // One line per new kind of failure: a server down for an hour should not fill the log.
        if (req->Error() != lastError) {
            sky::Log::Warning("ad wall: " + req->Error() + "; trying again");
            lastError = req->Error();
        }
        co_await sky::WaitUnscaled{RetryDelay(failures)};
    }
}

void AdItem::OnTap() {
    if (!shown_) return;
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("button_press");
    const ExportType store = AdView::Store();
    const std::string link = AdView::StoreLink(m_Message, store);
    std::string why;
    if (!AdLinkAllowed(link, why)) {
        // Checked before the lock is shown: a grown-up should never solve a sum for nothing.
        sky::Log::Warning("ad wall: not opening the page of app " + std::to_string(m_Message.AppID) + ": " + why);
        return;
    }
    // Captures a copy of the link and nothing of the card, because the number lock may run this
    // after the card is gone.
    auto open = [link] {
        if (sky::Host* host = sky::HostSystem::Current()) {
            sky::Log::Info("ad wall: opening " + link);
            host->OpenUrl(link);
        }
    };
    if (!AdView::NeedsNumLock(store)) {
        open();
        return;
    }
    if (MgrPrefab* prefab = App::MgrPrefab()) prefab->CreateNumLockView(open);
}

// Uses unscaled time, so the spinner turns even when game time is paused. At 240 degrees per
// second a frame of 1/60 s turns it 4 degrees; once it is destroyed, Get() yields null and this
// does nothing.
void AdItem::Update() {
    if (sky::GameObject* loading = _Loading.Get())
        loading->GetTransform().Rotate(sky::Vec3(0, 0, -loadingSpin * GetEngine().GetClock().unscaledDeltaTime));
}

// request_ is null if Setup never ran. Otherwise a picture nobody will show is no longer waited
// for.
void AdItem::OnDestroy() {
    if (request_) request_->Cancel();
}
